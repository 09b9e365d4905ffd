/*
 * Implements the profile calls on top of IniDocument. Reads parse the whole file afresh on every
 * call and take no lock. Writes first check their names, then pass one change to UpdateDocument.
 * UpdateDocument holds a process-wide mutex and a folder lock, re-reads the file, applies the
 * change and rewrites the file only when its bytes differ. Results that go into a caller's buffer
 * pass through CopyTruncated, or through the zero-separated packing of GetPrivateProfileSection.
 */
#include "platform/files/ProfileApi.h"

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/IniDocument.h"
#include "platform/files/internal/NameMatch.h"
#include "platform/files/PathMapping.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using platform::IniDocument;

platform::Lock& ProfileWriteMutex()
{
    // Allocated and never deleted, so it is never destroyed and stays usable while static objects
    // are destroyed at exit.
    static auto* s_mutex = new platform::Lock;
    return *s_mutex;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A line break or "]" in a name would split the header or end it early on the next read, so such
// names are refused.
bool IsStorableSection(std::string_view section)
{
    return !HasLineBreak(section) && platform::FindCharAtBoundary(section, ']') == std::string_view::npos;
}

bool OpensSection(std::string_view line)
{
    size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '[';
}

bool IsStorableKey(std::string_view key)
{
    // A "=" would move the key/value split, and a key starting with "[" after blanks would read
    // back as a header.
    return !HasLineBreak(key) && key.find('=') == std::string_view::npos && !OpensSection(key);
}

// A missing file reads as an empty document, so lookups fall back to their defaults; only a failed
// read gives nothing.
std::optional<IniDocument> ReadDocument(LPCSTR fileName)
{
    std::string bytes;
    switch (platform::ReadWholeFile(platform::NativePath(fileName), bytes)) {
    case platform::ReadStatus::Ok:
        return IniDocument::Parse(bytes);
    case platform::ReadStatus::Missing:
        return IniDocument();
    case platform::ReadStatus::Failed:
        break;
    }
    return std::nullopt;
}

// One read-modify-write cycle under the process lock and the folder lock.
BOOL UpdateDocument(LPCSTR fileName, const std::function<void(IniDocument&)>& change)
{
    std::string nativePath = platform::NativePath(fileName);
    platform::LockGuard guard(ProfileWriteMutex());
    platform::FolderLock folderLock(platform::NativeFolderOf(nativePath));
    if (!folderLock.IsHeld())
        return FALSE;
    std::string before;
    platform::ReadStatus status = platform::ReadWholeFile(nativePath, before);
    if (status == platform::ReadStatus::Failed)
        return FALSE;
    IniDocument document = IniDocument::Parse(before);
    change(document);
    std::string after = document.Serialize();
    // Unchanged bytes are not rewritten; a missing file whose change yields no bytes, such as a
    // DeleteKey, is left missing.
    if (after == before && (status == platform::ReadStatus::Ok || after.empty()))
        return TRUE;
    return platform::ReplaceFileContents(nativePath, after) ? TRUE : FALSE;
}

// Copies at most size - 1 bytes without splitting a double-byte character.
DWORD CopyTruncated(std::string_view text, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    // size - 1 leaves room for the terminator; the cut then moves back until IsCharBoundary
    // accepts it.
    size_t length = std::min<size_t>(text.size(), size - 1);
    while (length > 0 && !IsCharBoundary(text, length))
        --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

BOOL RefuseParameter()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    // Without a usable buffer nothing is written and no error is set.
    if (!buffer || size == 0)
        return 0;
    if (!section || !key || !fileName) {
        buffer[0] = '\0';
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::string> value;
    if (std::optional<IniDocument> document = ReadDocument(fileName))
        value = document->Value(section, key);
    if (!value)
        return CopyTruncated(defaultValue ? defaultValue : "", buffer, size);
    return CopyTruncated(*value, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!section || !key || !fileName)
        return static_cast<UINT>(defaultValue);
    std::optional<IniDocument> document = ReadDocument(fileName);
    std::optional<std::string> value = document ? document->Value(section, key) : std::nullopt;
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    const char* text = value->c_str();
    // Digits after one optional sign are summed until the first non-digit, so "12ab" gives 12 and
    // "-5" gives 0u - 5, which reads back as -5 through an INT.
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    UINT number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + static_cast<UINT>(*text - '0');
    return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    // Both terminators are written first, so every early return leaves an empty list.
    buffer[0] = '\0';
    if (size >= 2)
        buffer[1] = '\0';
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<IniDocument> document = ReadDocument(fileName);
    std::optional<std::vector<std::string>> lines = document ? document->SectionLines(section) : std::nullopt;
    if (!lines)
        return 0;
    std::string list;
    for (const std::string& line : *lines) {
        list += line;
        list += '\0';
    }
    // The list plus a final zero must fit: entries "a=1" and "b=2" make 8 bytes, need a size of 9,
    // and return 8.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2)
        return 0;
    // With size 6 this copies "a=1\0", adds two zeros and returns 4; the cut may fall inside an
    // entry.
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !fileName || !IsStorableSection(section))
        return RefuseParameter();
    // The section is checked before the null-key case, so deleting a section also refuses an
    // unstorable name.
    if (!key)
        return UpdateDocument(fileName, [&](IniDocument& document) { document.DeleteSection(section); });
    if (!IsStorableKey(key))
        return RefuseParameter();
    if (!value)
        return UpdateDocument(fileName, [&](IniDocument& document) { document.DeleteKey(section, key); });
    // A line break would end the value and start a line of its own; the
    // value is kept on its line with each break written as a space, so
    // that a value read from a file with stray CRs can be written back.
    std::string oneLine(value);
    std::replace_if(oneLine.begin(), oneLine.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    return UpdateDocument(fileName, [&](IniDocument& document) { document.SetValue(section, key, oneLine); });
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    if (!section || !fileName || !IsStorableSection(section))
        return RefuseParameter();
    if (!lines)
        return UpdateDocument(fileName, [&](IniDocument& document) { document.DeleteSection(section); });
    std::vector<std::string> list;
    // The list ends at its first empty string; a "=" is not checked here, because MakeLine splits
    // each entry at its first "=".
    for (const char* line = lines; *line; line += std::strlen(line) + 1) {
        std::string_view text(line);
        if (HasLineBreak(text) || OpensSection(text))
            return RefuseParameter();
        list.emplace_back(text);
    }
    return UpdateDocument(fileName, [&](IniDocument& document) { document.ReplaceSection(section, list); });
}
