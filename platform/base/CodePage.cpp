/*
 * Converts text between Win32 code pages and UTF-16 behind MultiByteToWideChar,
 * WideCharToMultiByte and the platform helpers. Decode and Encode pick a path by page: UTF-8 goes
 * to the utf helpers, 936 to GbkTables built once from iconv's CP936 converter, and any other
 * listed page to a per-thread iconv descriptor from Converter. Undecodable bytes become U+FFFD and
 * unencodable code points the default character, so conversion itself does not fail; only an
 * unknown page or bad arguments do. The pseudo pages CP_ACP, CP_OEMCP and CP_THREAD_ACP all
 * resolve to 936.
 */
#include "platform/base/CodePage.h"

#include "platform/base/GbkText.h"
#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/base/Utf.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

struct CodePageName {
    UINT codePage;
    const char* iconvName;
};

// The platform's code pages that glibc's iconv can convert. A page that is
// not listed has no converter here.
constexpr CodePageName kCodePages[] = {
    { 37, "IBM037" }, { 154, "PT154" }, { 437, "CP437" }, { 500, "IBM500" }, { 708, "ASMO-708" }, { 737, "CP737" }, { 775, "CP775" },
    { 850, "CP850" }, { 852, "CP852" }, { 855, "CP855" }, { 857, "CP857" }, { 858, "CP858" }, { 860, "CP860" },
    { 861, "CP861" }, { 862, "CP862" }, { 863, "CP863" }, { 864, "CP864" }, { 865, "CP865" }, { 866, "CP866" },
    { 869, "CP869" }, { 870, "CP870" }, { 874, "CP874" }, { 875, "CP875" }, { 932, "CP932" }, { 936, "CP936" },
    { 949, "CP949" }, { 950, "CP950" }, { 1026, "IBM1026" }, { 1047, "IBM1047" }, { 1125, "CP1125" },
    { 1133, "CP1133" }, { 1140, "IBM1140" }, { 1141, "IBM1141" }, { 1142, "IBM1142" }, { 1143, "IBM1143" },
    { 1144, "IBM1144" }, { 1145, "IBM1145" }, { 1146, "IBM1146" }, { 1147, "IBM1147" }, { 1148, "IBM1148" },
    { 1149, "IBM1149" }, { 1250, "CP1250" }, { 1251, "CP1251" }, { 1252, "CP1252" }, { 1253, "CP1253" },
    { 1254, "CP1254" }, { 1255, "CP1255" }, { 1256, "CP1256" }, { 1257, "CP1257" }, { 1258, "CP1258" },
    { 1361, "JOHAB" }, { 10000, "MACINTOSH" }, { 10007, "MAC-CYRILLIC" }, { 10017, "MACUKRAINIAN" },
    { 10029, "MAC-CENTRALEUROPE" }, { 10079, "MAC-IS" }, { 20127, "ASCII" }, { 20269, "ISO_6937" }, { 20273, "IBM273" },
    { 20277, "IBM277" }, { 20278, "IBM278" }, { 20280, "IBM280" }, { 20284, "IBM284" }, { 20285, "IBM285" },
    { 20290, "IBM290" }, { 20297, "IBM297" }, { 20420, "IBM420" }, { 20423, "IBM423" }, { 20424, "IBM424" },
    { 20866, "KOI8-R" }, { 20871, "IBM871" }, { 20880, "IBM880" }, { 20905, "IBM905" }, { 20924, "IBM1047" },
    { 20932, "EUC-JP" }, { 20936, "GB2312" }, { 20949, "EUC-KR" }, { 21025, "IBM1025" }, { 21866, "KOI8-U" },
    { 28591, "ISO-8859-1" }, { 28592, "ISO-8859-2" }, { 28593, "ISO-8859-3" }, { 28594, "ISO-8859-4" },
    { 28595, "ISO-8859-5" }, { 28596, "ISO-8859-6" }, { 28597, "ISO-8859-7" }, { 28598, "ISO-8859-8" },
    { 28599, "ISO-8859-9" }, { 28603, "ISO-8859-13" }, { 28605, "ISO-8859-15" }, { 38598, "ISO-8859-8" },
    { 50220, "ISO-2022-JP" }, { 50221, "ISO-2022-JP" }, { 50222, "ISO-2022-JP" }, { 50225, "ISO-2022-KR" },
    { 50227, "ISO-2022-CN" }, { 51932, "EUC-JP" }, { 51936, "EUC-CN" }, { 51949, "EUC-KR" }, { 52936, "HZ" },
    { 54936, "GB18030" }, { 65000, "UTF-7" },
};

UINT Resolve(UINT codePage)
{
    // All three system pseudo pages resolve to the fixed system page 936, matching GetACP.
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        return 936;
    return codePage;
}

const char* IconvName(UINT codePage)
{
    // Linear search over the table; a page not in it yields null, which Converter caches as having
    // no converter.
    for (const auto& entry : kCodePages) {
        if (entry.codePage == codePage)
            return entry.iconvName;
    }
    return nullptr;
}

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// iconv descriptors carry state, so each thread keeps its own, opened once
// per direction and page.
iconv_t Converter(UINT codePage, bool toUtf16)
{
    thread_local std::map<std::pair<UINT, bool>, IconvHandle> converters;
    auto key = std::make_pair(codePage, toUtf16);
    auto found = converters.find(key);
    if (found == converters.end()) {
        const char* name = IconvName(codePage);
        iconv_t handle = reinterpret_cast<iconv_t>(-1);
        if (name)
            handle = toUtf16 ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
        // A failed iconv_open is stored as a null handle too, so an unsupported page is not
        // retried on each call.
        IconvHandle owned(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
        found = converters.emplace(key, std::move(owned)).first;
    }
    iconv_t handle = static_cast<iconv_t>(found->second.get());
    // Resets the descriptor's shift state, so state left by an earlier conversion on this thread
    // cannot affect this one.
    if (handle)
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    return handle;
}

bool HasConverter(UINT codePage)
{
    // UTF-8 has its own converter and needs no iconv descriptor; 936 is in the table and is
    // checked through iconv like any other page.
    if (codePage == CP_UTF8)
        return true;
    return Converter(codePage, true) != nullptr;
}

// The system code page (GBK, 936) by table: every text the layer draws,
// names or reads goes through it, so it is not converted by iconv character
// by character. The tables are made once from iconv's own converter, so they
// give exactly what it gives: a byte below 0x80 is itself, 0x80 the euro
// sign, a lead byte with a trail byte one character; anything else is
// invalid (one replacement character, then on from the next byte).
class GbkTables {
public:
    static const GbkTables& Get()
    {
        static const GbkTables* tables = new GbkTables;
        return *tables;
    }

    // The character of `bytes[at]` (and the byte after it); `consumed` is
    // set to 1 or 2. kReplacement for an invalid byte.
    char16_t Decode(std::string_view bytes, size_t at, size_t& consumed) const
    {
        auto lead = static_cast<unsigned char>(bytes[at]);
        consumed = 1;
        if (lead < 0x80)
            return lead;
        if (lead >= 0x81 && lead <= 0xFE && at + 1 < bytes.size()) {
            // Pairs are stored by lead row: lead 0x82 with trail 0x40 is entry 1 * 256 + 64 = 320.
            char16_t unit = m_pairs[(lead - 0x81) * 256 + static_cast<unsigned char>(bytes[at + 1])];
            if (unit != 0) {
                consumed = 2;
                return unit;
            }
        }
        // Reached for a lone final lead byte or a pair the table lacks; only the lead is consumed,
        // giving its single-byte character if it has one, else U+FFFD, and the following byte is
        // decoded on its own next (an ASCII trail comes out as itself).
        return m_singles[lead] != 0 ? m_singles[lead] : kReplacement;
    }

    // The bytes of one UTF-16 unit (lead << 8 | trail, or the byte itself
    // below 0x100); 0 when the page lacks it. U+0000 is the byte 0.
    std::uint16_t Encode(char16_t unit) const { return m_encode[unit]; }

private:
    GbkTables()
        : m_pairs(126 * 256, 0)
        , m_encode(65536, 0)
    {
        // Should CP936 not open, every table stays zero: Decode then gives U+FFFD for each byte
        // from 0x80 and Encode reports every non-ASCII unit as missing.
        iconv_t handle = iconv_open("UTF-16LE", "CP936");
        if (handle == reinterpret_cast<iconv_t>(-1))
            return;
        auto decode = [handle](const char* bytes, size_t length) -> char16_t {
            char16_t units[4] = {};
            char* in = const_cast<char*>(bytes);
            size_t inLeft = length;
            char* out = reinterpret_cast<char*>(units);
            size_t outLeft = sizeof units;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
            size_t done = iconv(handle, &in, &inLeft, &out, &outLeft);
            // Only a complete conversion to exactly one UTF-16 unit counts; a sequence iconv
            // rejects, or one yielding two units or a surrogate pair, is stored as 0, meaning
            // invalid.
            bool one = done != static_cast<size_t>(-1) && inLeft == 0 && sizeof units - outLeft == 2;
            return one ? units[0] : 0;
        };
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            char single = static_cast<char>(byte);
            m_singles[static_cast<size_t>(byte)] = decode(&single, 1);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = { static_cast<char>(lead), static_cast<char>(trail) };
                m_pairs[static_cast<size_t>((lead - 0x81) * 256 + trail)] = decode(pair, 2);
            }
        }
        iconv_close(handle);
        // Byte 0 stays 0 here, which callers read as missing; EncodeGbk writes units below 0x80
        // directly and Utf8ToGbk tests code point 0 by value.
        for (int byte = 1; byte < 0x80; ++byte)
            m_encode[static_cast<size_t>(byte)] = static_cast<std::uint16_t>(byte);
        // Each character has one spelling in the page; should one have two,
        // the shorter wins.
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            char16_t unit = m_singles[static_cast<size_t>(byte)];
            if (unit != 0 && m_encode[unit] == 0)
                m_encode[unit] = static_cast<std::uint16_t>(byte);
        }
        for (size_t index = 0; index < m_pairs.size(); ++index) {
            char16_t unit = m_pairs[index];
            if (unit != 0 && m_encode[unit] == 0)
                m_encode[unit] = static_cast<std::uint16_t>(((0x81 + index / 256) << 8) | (index % 256));
        }
    }

    std::array<char16_t, 256> m_singles {};
    std::vector<char16_t> m_pairs;
    std::vector<std::uint16_t> m_encode;
};

// Both directions gather their output in a small buffer that is appended
// whole, so that a long text costs a table look-up per character and little
// else.
constexpr size_t kConversionBuffer = 4096;

std::u16string DecodeGbk(std::string_view text)
{
    const GbkTables& tables = GbkTables::Get();
    std::u16string result;
    // Each character takes at least one byte, so the result never has more units than the text has
    // bytes.
    result.reserve(text.size());
    char16_t buffer[kConversionBuffer];
    size_t held = 0;
    for (size_t at = 0; at < text.size();) {
        if (held == kConversionBuffer) {
            result.append(buffer, held);
            held = 0;
        }
        size_t consumed = 1;
        buffer[held++] = tables.Decode(text, at, consumed);
        at += consumed;
    }
    result.append(buffer, held);
    return result;
}

// A character the page lacks (or a lone surrogate) becomes the default
// character once for its whole code point, as iconv's path does.
std::string EncodeGbk(std::u16string_view text, std::string_view defaultChar, bool& usedDefault)
{
    const GbkTables& tables = GbkTables::Get();
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    char buffer[kConversionBuffer];
    size_t held = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        // Flushes before a write could overflow: one unit adds at most two bytes.
        if (held + 2 > kConversionBuffer) {
            result.append(buffer, held);
            held = 0;
        }
        char16_t unit = text[at];
        if (unit < 0x80) {
            buffer[held++] = static_cast<char>(unit);
            continue;
        }
        std::uint16_t bytes = tables.Encode(unit);
        if (bytes != 0 && bytes < 0x100) {
            buffer[held++] = static_cast<char>(bytes);
        } else if (bytes != 0) {
            buffer[held++] = static_cast<char>(bytes >> 8);
            buffer[held++] = static_cast<char>(bytes & 0xFF);
        } else {
            // The buffer is flushed before the default text goes straight into the result, so the
            // output keeps its order.
            result.append(buffer, held);
            held = 0;
            result += defaultChar;
            usedDefault = true;
            // Surrogate units are never in the table (its builder keeps one-unit results only), so
            // each code point above U+FFFF lands here; a valid high-low pair is skipped as one,
            // giving a single default.
            if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
                ++at;
        }
    }
    result.append(buffer, held);
    return result;
}

std::u16string DecodeWithIconv(iconv_t handle, std::string_view text)
{
    std::u16string result;
    std::vector<char> out(4096);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = out.size();
        size_t done = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        // Whatever iconv produced before stopping is kept; the output bytes are halved into
        // UTF-16LE units.
        result.append(reinterpret_cast<const char16_t*>(out.data()), (out.size() - outLeft) / 2);
        // A result other than -1 means all input was consumed.
        if (done != static_cast<size_t>(-1))
            break;
        // E2BIG only means the output buffer filled; the loop goes round again with it emptied.
        if (error == E2BIG)
            continue;
        // An invalid or cut sequence: one replacement character, then on
        // from the next byte.
        result.push_back(kReplacement);
        ++in;
        --inLeft;
        // Clears the state after the skipped byte so the next attempt starts fresh.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // With no input, iconv writes any closing sequence a stateful page still owes.
    iconv(handle, nullptr, nullptr, &outPtr, &outLeft);
    result.append(reinterpret_cast<const char16_t*>(out.data()), (out.size() - outLeft) / 2);
    return result;
}

std::string EncodeWithIconv(iconv_t handle, std::u16string_view text, std::string_view defaultChar, bool& usedDefault)
{
    std::string result;
    std::vector<char> out(4096);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = out.size();
        size_t done = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        result.append(out.data(), out.size() - outLeft);
        if (done != static_cast<size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // A character the page cannot hold (or a lone surrogate): the
        // default character stands in for the whole code point.
        result += defaultChar;
        usedDefault = true;
        // On failure `in` points at the unit iconv could not take.
        char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
            char16_t next = *reinterpret_cast<const char16_t*>(in + 2);
            if (next >= 0xDC00 && next <= 0xDFFF)
                skip = 4;
        }
        in += skip;
        // min keeps inLeft from wrapping below zero should fewer bytes remain than the skip.
        inLeft -= std::min(skip, inLeft);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(handle, nullptr, nullptr, &outPtr, &outLeft);
    result.append(out.data(), out.size() - outLeft);
    return result;
}

// Returns false only when the page has no converter; UTF-8 and 936 always succeed.
bool Decode(UINT codePage, std::string_view text, std::u16string& result)
{
    if (codePage == CP_UTF8) {
        result = platform::utf::DecodeUtf8(text);
        return true;
    }
    if (codePage == 936) {
        result = DecodeGbk(text);
        return true;
    }
    iconv_t handle = Converter(codePage, true);
    if (!handle)
        return false;
    result = DecodeWithIconv(handle, text);
    return true;
}

bool Encode(UINT codePage, std::u16string_view text, std::string_view defaultChar, bool& usedDefault, std::string& result)
{
    if (codePage == CP_UTF8) {
        result = platform::utf::EncodeUtf8(text);
        return true;
    }
    if (codePage == 936) {
        result = EncodeGbk(text, defaultChar, usedDefault);
        return true;
    }
    iconv_t handle = Converter(codePage, false);
    if (!handle)
        return false;
    result = EncodeWithIconv(handle, text, defaultChar, usedDefault);
    return true;
}

template <typename Char>
size_t SourceLength(const Char* source, int length)
{
    if (length >= 0)
        return static_cast<size_t>(length);
    // For example "ab" with length -1 counts 3, so the output ends with its own terminator.
    size_t count = 0;
    while (source[count] != 0)
        ++count;
    return count + 1; // the terminator is converted too
}

} // namespace

UINT GetACP()
{
    // Fixed: the layer always runs with 936 as its ANSI page.
    return 936;
}

BOOL IsDBCSLeadByte(BYTE ch)
{
    return platform::IsGbkLeadByte(ch);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE ch)
{
    // 936, 949 and 950 share one lead range, 932 has two, and every other page, UTF-8 included,
    // has no lead bytes here.
    switch (Resolve(codePage)) {
    case 936:
    case 949:
    case 950:
        return ch >= 0x81 && ch <= 0xFE;
    case 932:
        return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
    default:
        return FALSE;
    }
}

BOOL IsValidCodePage(UINT codePage)
{
    // The pseudo pages are rejected although Resolve accepts them elsewhere; for a listed page
    // this opens and caches this thread's converter.
    return codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_THREAD_ACP && HasConverter(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target, int targetLength)
{
    codePage = Resolve(codePage);
    // Checks run in order: arguments, an unknown page, invalid characters when
    // MB_ERR_INVALID_CHARS asks, then the target size; each failure returns 0 with the last error
    // set.
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 || (targetLength > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view text(source, SourceLength(source, sourceLength));
    std::u16string wide;
    if (!Decode(codePage, text, wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Invalid input was already turned into U+FFFD, so finding one in the result is how invalid
    // characters are detected.
    if ((flags & MB_ERR_INVALID_CHARS) && wide.find(kReplacement) != std::u16string::npos) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // A zero targetLength asks only for the size; with sourceLength -1 it includes the terminator.
    if (targetLength == 0)
        return static_cast<int>(wide.size());
    // Nothing is written when the target is too small.
    if (wide.size() > static_cast<size_t>(targetLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target, int targetLength,
    LPCSTR defaultChar, BOOL* usedDefault)
{
    codePage = Resolve(codePage);
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 || (targetLength > 0 && !target)
        || ((codePage == CP_UTF8 || codePage == CP_UTF7) && (defaultChar || usedDefault))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view text(source, SourceLength(source, sourceLength));
    bool defaultUsed = false;
    std::string narrow;
    // Without a default character, '?' stands in.
    if (!Encode(codePage, text, defaultChar ? defaultChar : "?", defaultUsed, narrow)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefault)
        *usedDefault = defaultUsed ? TRUE : FALSE;
    if (targetLength == 0)
        return static_cast<int>(narrow.size());
    if (narrow.size() > static_cast<size_t>(targetLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

namespace platform {

std::u16string ToUtf16(std::string_view text, UINT codePage)
{
    std::u16string result;
    if (!Decode(Resolve(codePage), text, result))
        result.assign(text.size(), kReplacement);
    return result;
}

std::string FromUtf16(std::u16string_view text, UINT codePage, bool* usedDefault)
{
    bool defaultUsed = false;
    std::string result;
    if (!Encode(Resolve(codePage), text, "?", defaultUsed, result)) {
        // No converter: one '?' per UTF-16 unit, and the default counts as used unless the text
        // was empty.
        result.assign(text.size(), '?');
        defaultUsed = !text.empty();
    }
    if (usedDefault)
        *usedDefault = defaultUsed;
    return result;
}

std::string GbkToUtf8(std::string_view gbk)
{
    return utf::EncodeUtf8(ToUtf16(gbk, 936));
}

// In one pass, without the text in UTF-16 between: what FromUtf16 of
// DecodeUtf8 gives, at a third of the cost for long texts.
std::string Utf8ToGbk(std::string_view utf8, bool* usedDefault)
{
    const GbkTables& tables = GbkTables::Get();
    bool defaultUsed = false;
    std::string result;
    result.reserve(utf8.size());
    char buffer[kConversionBuffer];
    size_t held = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        // Eight free bytes cover the eight-byte ASCII copy as well as a two-byte character.
        if (held + 8 > kConversionBuffer) {
            result.append(buffer, held);
            held = 0;
        }
        // When utf::EightAsciiBytes accepts the eight bytes at `at`, they are copied unchanged,
        // skipping per-character decoding.
        if (at + 8 <= utf8.size() && utf::EightAsciiBytes(utf8, at)) {
            std::memcpy(buffer + held, utf8.data() + at, 8);
            held += 8;
            at += 8;
            continue;
        }
        // Reads the code point at `at` and moves `at` past it; the loop has no other step.
        char32_t codePoint = utf::DecodeUtf8CodePoint(utf8, at);
        std::uint16_t bytes = codePoint < 0x10000 ? tables.Encode(static_cast<char16_t>(codePoint)) : 0;
        // Code point 0 maps to 0 in the table, which otherwise means missing, so it is tested by
        // value and written as the byte 0.
        if (codePoint == 0 || (bytes != 0 && bytes < 0x100)) {
            buffer[held++] = static_cast<char>(bytes);
        } else if (bytes != 0) {
            buffer[held++] = static_cast<char>(bytes >> 8);
            buffer[held++] = static_cast<char>(bytes & 0xFF);
        } else {
            // One '?' per code point; code points above U+FFFF are never looked up, so "a",
            // U+1F600, "b" gives "a?b".
            buffer[held++] = '?';
            defaultUsed = true;
        }
    }
    result.append(buffer, held);
    if (usedDefault)
        *usedDefault = defaultUsed;
    return result;
}

const char* InternGbk(const char* utf8)
{
    static auto* lock = new platform::Lock;
    // The lock and map are never deleted and entries are never erased, so each returned pointer
    // stays valid for the rest of the process.
    static auto* table = new std::unordered_map<std::string, std::unique_ptr<std::string>>;
    platform::LockGuard guard(*lock);
    // Null is treated as empty text; equal UTF-8 texts share one slot and so one returned pointer,
    // converted only the first time.
    auto& slot = (*table)[utf8 ? utf8 : ""];
    if (!slot)
        slot = std::make_unique<std::string>(Utf8ToGbk(utf8 ? utf8 : ""));
    return slot->c_str();
}

} // namespace platform
