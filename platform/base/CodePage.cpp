#include "platform/base/CodePage.h"

#include "platform/base/GbkText.h"
#include "platform/base/LastError.h"
#include "platform/base/Utf.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        return 936;
    return codePage;
}

const char* IconvName(UINT codePage)
{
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
        IconvHandle owned(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
        found = converters.emplace(key, std::move(owned)).first;
    }
    iconv_t handle = static_cast<iconv_t>(found->second.get());
    if (handle)
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    return handle;
}

bool HasConverter(UINT codePage)
{
    if (codePage == CP_UTF8)
        return true;
    return Converter(codePage, true) != nullptr;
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
        result.append(reinterpret_cast<const char16_t*>(out.data()), (out.size() - outLeft) / 2);
        if (done != static_cast<size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // An invalid or cut sequence: one replacement character, then on
        // from the next byte.
        result.push_back(kReplacement);
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    size_t outLeft = out.size();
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
        char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
            char16_t next = *reinterpret_cast<const char16_t*>(in + 2);
            if (next >= 0xDC00 && next <= 0xDFFF)
                skip = 4;
        }
        in += skip;
        inLeft -= std::min(skip, inLeft);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(handle, nullptr, nullptr, &outPtr, &outLeft);
    result.append(out.data(), out.size() - outLeft);
    return result;
}

bool Decode(UINT codePage, std::string_view text, std::u16string& result)
{
    if (codePage == CP_UTF8) {
        result = platform::utf::DecodeUtf8(text);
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
    size_t count = 0;
    while (source[count] != 0)
        ++count;
    return count + 1; // the terminator is converted too
}

} // namespace

UINT GetACP()
{
    return 936;
}

BOOL IsDBCSLeadByte(BYTE ch)
{
    return platform::IsGbkLeadByte(ch);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE ch)
{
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
    return codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_THREAD_ACP && HasConverter(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target, int targetLength)
{
    codePage = Resolve(codePage);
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
    if ((flags & MB_ERR_INVALID_CHARS) && wide.find(kReplacement) != std::u16string::npos) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (targetLength == 0)
        return static_cast<int>(wide.size());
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

std::string FromUtf16(std::u16string_view text, UINT codePage)
{
    bool usedDefault = false;
    std::string result;
    if (!Encode(Resolve(codePage), text, "?", usedDefault, result))
        result.assign(text.size(), '?');
    return result;
}

std::string GbkToUtf8(std::string_view gbk)
{
    return utf::EncodeUtf8(ToUtf16(gbk, 936));
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return FromUtf16(utf::DecodeUtf8(utf8), 936);
}

const char* InternGbk(const char* utf8)
{
    static std::mutex* lock = new std::mutex;
    static auto* table = new std::unordered_map<std::string, std::unique_ptr<std::string>>;
    std::lock_guard guard(*lock);
    auto& slot = (*table)[utf8 ? utf8 : ""];
    if (!slot)
        slot = std::make_unique<std::string>(Utf8ToGbk(utf8 ? utf8 : ""));
    return slot->c_str();
}

} // namespace platform
