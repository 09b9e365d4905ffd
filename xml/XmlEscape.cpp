/*
 * Escapes and unescapes text in the system code page, walking it by whole GBK characters so the
 * bytes of a multi-byte character are never taken for markup. Unescaping decodes each reference
 * through ReferenceCodePoint and writes the character back with AppendInSystemCodePage; anything
 * it cannot use stays as written.
 */
#include "xml/XmlEscape.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"
#include "xml/internal/XmlTokenizer.h"
#include "xml/internal/XmlUnicode.h"

namespace {

// Caps a reference body at 9 characters, so at most 7 hex or 8 decimal digits reach the sum, which
// stays well inside char32_t.
constexpr size_t kLongestReference = 9;

// The code point of the reference between "&" and ";", 0 when unusable.
char32_t ReferenceCodePoint(std::string_view reference)
{
    if (reference.empty() || reference[0] != '#')
        return xml::LookupEntity(reference);
    char32_t value = 0;
    if (reference.size() > 1 && (reference[1] == 'x' || reference[1] == 'X')) {
        // Digits are read up to the first byte that is not one: "#x41" gives 0x41, and "#x" alone
        // gives 0, which is unusable.
        for (size_t i = 2; i < reference.size() && HexDigitValue(reference[i]) >= 0; ++i)
            value = value * 16 + static_cast<char32_t>(HexDigitValue(reference[i]));
    } else {
        for (size_t i = 1; i < reference.size() && reference[i] >= '0' && reference[i] <= '9'; ++i)
            value = value * 10 + static_cast<char32_t>(reference[i] - '0');
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return value;
}

// Appends the character in the system code page; false when the page
// cannot hold it.
bool AppendInSystemCodePage(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return true;
    }
    char16_t units[2];
    size_t count = xml::EncodeUtf16Char(codePoint, units);
    char bytes[8];
    BOOL usedDefault = FALSE;
    // A conversion that needs the default character counts as a failure, so the caller keeps the
    // reference as written rather than emitting a substitute.
    int length = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), bytes, 5, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return false;
    out.append(bytes, static_cast<size_t>(length));
    return true;
}

} // namespace

namespace xml {

std::string EscapeXmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 10 + 7);
    for (size_t i = 0; i < text.size();) {
        size_t length = platform::GbkCharLength(text, i);
        if (length == 1) {
            switch (text[i]) {
            case '<':
                out += "&lt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += text[i];
            }
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string UnescapeXmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            size_t length = platform::GbkCharLength(text, i);
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        size_t end = i + 1;
        // Looks for ";" among at most 9 ASCII bytes after "&": for "&amp;" the scan ends at i + 4,
        // with the body "amp".
        while (end < text.size() && end - (i + 1) < kLongestReference && static_cast<unsigned char>(text[end]) < 0x80
            && text[end] != ';')
            ++end;
        if (end < text.size() && text[end] == ';') {
            char32_t codePoint = ReferenceCodePoint(text.substr(i + 1, end - (i + 1)));
            if (codePoint != 0 && AppendInSystemCodePage(out, codePoint)) {
                i = end + 1;
                continue;
            }
        }
        // An unusable "&" is copied and the scan resumes at the next byte, so "&&lt;" gives "&<".
        out += '&';
        ++i;
    }
    return out;
}

} // namespace xml
