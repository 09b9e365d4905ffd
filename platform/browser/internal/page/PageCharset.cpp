/*
 * Turns raw page or style sheet bytes into valid UTF-8. DecodePage checks for a byte-order mark
 * first, then a Content-Type charset, then a <meta> charset, and falls back to GBK. DecodeCharset
 * copies UTF-8 after validating it and hands the GBK family of names to the system table. Every
 * other name goes through iconv, which turns undecodable bytes into U+FFFD.
 */
#include "platform/browser/internal/page/PageCharset.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/CodePage.h"
#include "platform/base/Utf.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

namespace platform::browser {

namespace {

// The value after "charset=" in `text` (quotes and spaces stripped).
std::string CharsetAfter(std::string_view lower, size_t at)
{
    // Skips the eight characters of "charset=", then any spaces and quotes. The name runs over
    // letters, digits and - _ . :, so charset="utf-8"; gives utf-8.
    size_t start = at + 8;
    while (start < lower.size() && (lower[start] == ' ' || lower[start] == '"' || lower[start] == '\''))
        ++start;
    size_t end = start;
    while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-'
               || lower[end] == '_' || lower[end] == '.' || lower[end] == ':'))
        ++end;
    return std::string(lower.substr(start, end - start));
}

std::string ValidUtf8(std::string_view bytes)
{
    // Valid input is copied unchanged. Any other input is rebuilt by decoding and then encoding it
    // again.
    if (utf::IsValidUtf8(bytes))
        return std::string(bytes);
    return utf::EncodeUtf8(utf::DecodeUtf8(bytes));
}

bool IsUtf8Name(std::string_view name)
{
    return name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8";
}

} // namespace

std::string ContentTypeCharset(std::string_view contentType)
{
    const std::string lower = platform::AsciiLowered(contentType);
    const size_t at = lower.find("charset=");
    return at == std::string::npos ? std::string() : CharsetAfter(lower, at);
}

std::string DeclaredCharset(std::string_view page)
{
    // Only the first 4096 bytes are searched. They are lower-cased so that tags and attributes
    // match in any case.
    const std::string lower = platform::AsciiLowered(page.substr(0, 4096));
    size_t meta = lower.find("<meta");
    while (meta != std::string::npos) {
        const size_t end = lower.find('>', meta);
        // The tag is cut at its closing '>', so a charset= in the text that follows is not taken.
        // An unclosed tag runs to the end of the searched part.
        const std::string_view tag = std::string_view(lower).substr(meta, end == std::string::npos ? std::string::npos : end - meta);
        const size_t at = tag.find("charset=");
        if (at != std::string_view::npos) {
            std::string name = CharsetAfter(tag, at);
            // A <meta> whose charset value is empty does not end the search.
            if (!name.empty())
                return name;
        }
        meta = lower.find("<meta", meta + 5);
    }
    return {};
}

bool DecodeCharset(std::string_view bytes, std::string_view charset, std::string& utf8)
{
    const std::string name = platform::AsciiLowered(charset);
    if (IsUtf8Name(name)) {
        utf8 = ValidUtf8(bytes);
        return true;
    }
    // The system code page's own names decode with the system's GBK table,
    // so a page reads exactly as the system's own texts do.
    if (name == "gbk" || name == "gb2312" || name == "cp936" || name == "x-gbk" || name == "windows-936") {
        utf8 = GbkToUtf8(bytes);
        return true;
    }
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    // iconv_open reports an unknown name as (iconv_t)-1. The caller then moves on to its next
    // source.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    utf8.clear();
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        // Output passes through a 4096-byte buffer. E2BIG only means the buffer filled, so the
        // loop keeps what was written and carries on.
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, static_cast<size_t>(out - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // An undecodable byte (or a cut sequence at the end).
            utf8.append("\xEF\xBF\xBD");
            // Skips one byte at the failure point and resets the converter's shift state before
            // continuing.
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    // The iconv output is validated once more before it is returned.
    utf8 = ValidUtf8(utf8);
    return true;
}

std::string DecodePage(std::string_view bytes, std::string_view contentType)
{
    // A UTF-8 byte-order mark overrides any declared charset and is dropped from the result.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return ValidUtf8(bytes.substr(3));
    std::string utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE" && DecodeCharset(bytes.substr(2), "utf-16le", utf8))
        return utf8;
    if (bytes.substr(0, 2) == "\xFE\xFF" && DecodeCharset(bytes.substr(2), "utf-16be", utf8))
        return utf8;
    // The Content-Type charset is tried before the <meta> charset. An unknown name in either falls
    // through to the next source.
    for (const std::string& name : { ContentTypeCharset(contentType), DeclaredCharset(bytes) }) {
        if (!name.empty() && DecodeCharset(bytes, name, utf8))
            return utf8;
    }
    return GbkToUtf8(bytes);
}

} // namespace platform::browser
