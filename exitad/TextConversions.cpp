/*
 * These conversions are stateless. UrlEncode walks the bytes into a std::string, the two code-page
 * functions measure first and then convert into a new heap buffer, and GetStringMd5 feeds the text
 * to one digest.
 */
#include "exitad/TextConversions.h"

#include "net/cipher/Md5Digest.h"
#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"

#include <new>

namespace {

bool IsAsciiAlphanumeric(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

bool IsAsciiWhiteSpace(unsigned char ch)
{
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

} // namespace

CString UrlEncode(const CString& text)
{
    std::string encoded;
    // Three bytes per input byte is the most any byte can need ("%XX"), so the string never grows
    // past this reservation.
    encoded.reserve(static_cast<size_t>(text.GetLength()) * 3);
    for (const char byte : text.view()) {
        // The byte is made unsigned so GBK bytes above 0x7F are not negative in the comparisons or
        // in the hex.
        const auto ch = static_cast<unsigned char>(byte);
        if (IsAsciiAlphanumeric(ch)) {
            encoded += byte;
        } else if (IsAsciiWhiteSpace(ch)) {
            encoded += '+';
        } else {
            encoded += '%';
            platform::AppendHexByte(encoded, ch);
        }
    }
    return CString(std::move(encoded));
}

int AnsiToWide(const char* text, int length, WCHAR** buffer)
{
    if (text == nullptr || length <= 0 || buffer == nullptr)
        return 0;
    // This first call has no buffer and returns the number of UTF-16 units the conversion needs.
    const int characters = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (characters <= 0)
        return 0;
    // The caller owns the buffer and frees it with delete[].
    WCHAR* wide = new (std::nothrow) WCHAR[static_cast<size_t>(characters) + 1]();
    *buffer = wide;
    // A second count that differs from the first counts as failure: the buffer is freed and
    // *buffer is reset to null.
    if (wide == nullptr || MultiByteToWideChar(CP_ACP, 0, text, length, wide, characters) != characters) {
        delete[] wide;
        *buffer = nullptr;
        return 0;
    }
    return characters;
}

int WideToAnsi(const WCHAR* text, int length, char** buffer)
{
    if (text == nullptr || length <= 0 || buffer == nullptr)
        return 0;
    // This first call has no buffer and returns the number of bytes the conversion needs; one more
    // zeroed byte is added below as the terminator.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return 0;
    // The caller owns the buffer and frees it with delete[].
    char* ansi = new (std::nothrow) char[static_cast<size_t>(bytes) + 1]();
    *buffer = ansi;
    if (ansi == nullptr || WideCharToMultiByte(CP_ACP, 0, text, length, ansi, bytes, nullptr, nullptr) != bytes) {
        delete[] ansi;
        *buffer = nullptr;
        return 0;
    }
    return bytes;
}

CString GetStringMd5(const CString& text)
{
    CMd5Digest digest;
    digest.Update(text);
    return digest.HexDigest();
}
