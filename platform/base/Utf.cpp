/*
 * Converts between UTF-8 and UTF-16 with strict decoding: DecodeOne reads one code point and turns
 * any ill-formed sequence into U+FFFD, and the public decoders, the validator and the
 * single-code-point entry all go through it. Encoding goes the other way through AppendUtf8, which
 * also replaces surrogates and values above U+10FFFF.
 */
#include "platform/base/Utf.h"

namespace platform::utf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `index`, advancing it past what was consumed;
// returns kReplacement and advances past the maximal invalid subpart.
char32_t DecodeOne(std::string_view text, size_t& index)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(index++);
    if (lead < 0x80)
        return lead;
    int needed = 0;
    char32_t value = 0;
    // The first continuation byte's allowed range narrows per lead to reject overlongs (E0, F0),
    // surrogates (ED) and values past U+10FFFF (F4); later bytes always take 80-BF. Leads 80-C1
    // and F5-FF fall to the else branch.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < needed; ++i) {
        if (index >= text.size())
            return kReplacement;
        unsigned char next = byte(index);
        // A bad continuation byte is not consumed, so it starts the next decode: E2 82 41 gives
        // U+FFFD after E2 82, then 'A'.
        if (next < low || next > high)
            return kReplacement;
        low = 0x80;
        high = 0xBF;
        // For E2 82 AC the value goes 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3F);
        ++index;
    }
    return value;
}

} // namespace

char32_t DecodeUtf8CodePoint(std::string_view text, size_t& index)
{
    return DecodeOne(text, index);
}

std::u16string DecodeUtf8(std::string_view text)
{
    // Units gather in a small buffer that is appended whole; most text is
    // ASCII, which is copied without a decoding step.
    constexpr size_t kBuffer = 4096;
    std::u16string result;
    // Each input byte yields at most one unit (a four-byte sequence yields two), so the byte count
    // bounds the result.
    result.reserve(text.size());
    char16_t buffer[kBuffer];
    size_t held = 0;
    size_t index = 0;
    while (index < text.size()) {
        // Flushing while two slots still remain keeps room for a surrogate pair.
        if (held + 2 > kBuffer) {
            result.append(buffer, held);
            held = 0;
        }
        auto byte = static_cast<unsigned char>(text[index]);
        if (byte < 0x80) {
            // Eight ASCII bytes at once where they are.
            if (index + 8 <= text.size() && held + 8 <= kBuffer && EightAsciiBytes(text, index)) {
                for (size_t k = 0; k < 8; ++k)
                    buffer[held + k] = static_cast<unsigned char>(text[index + k]);
                held += 8;
                index += 8;
                continue;
            }
            buffer[held++] = byte;
            ++index;
            continue;
        }
        char32_t cp = DecodeOne(text, index);
        // U+1F600 minus 0x10000 is 0xF600, giving the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            buffer[held++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            buffer[held++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            buffer[held++] = static_cast<char16_t>(cp);
        }
    }
    result.append(buffer, held);
    return result;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string EncodeUtf8(std::u16string_view text)
{
    std::string result;
    // A unit becomes at most three bytes, and a pair of units becomes four.
    result.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A lone or reversed surrogate is passed on unpaired, and AppendUtf8 turns it into U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(result, unit);
    }
    return result;
}

bool IsValidUtf8(std::string_view text)
{
    size_t index = 0;
    while (index < text.size()) {
        size_t start = index;
        // Stops at the first ill-formed sequence; an empty text is valid.
        char32_t cp = DecodeOne(text, index);
        // A literal U+FFFD in the text is valid; a replacement for bad bytes is not.
        if (cp == kReplacement && !(index - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

} // namespace platform::utf
