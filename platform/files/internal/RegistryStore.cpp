/*
 * Keeps registry keys and values in one profile-format file per predefined root. Names and data go
 * through EncodeStoredText before they reach an IniDocument, and DecodeStoredText or
 * ParseStoredValue on the way back. Reads parse the root's file without a lock and treat an
 * unreadable file as empty. Every change goes through UpdateRoot: it takes the in-process mutex
 * and then the folder lock, reads the current file, applies the change, and rewrites the file only
 * when its serialized text changed.
 */
#include "platform/files/internal/RegistryStore.h"

#include "platform/base/GbkText.h"
#include "platform/base/HexDigit.h"
#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/base/PrivateFolder.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/IniDocument.h"
#include "platform/files/internal/NameMatch.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr const char* kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

// The heap object is never deleted, so the mutex stays usable during static destruction at exit.
platform::Lock& StoreWriteMutex()
{
    static auto* s_mutex = new platform::Lock;
    return *s_mutex;
}

// Escapes bytes outside the printable ASCII range, the escape sign itself, and the characters that
// carry meaning in profile syntax ("=", brackets, ";").
bool NeedsEscape(unsigned char byte)
{
    if (byte < 0x21 || byte > 0x7E)
        return true;
    return byte == '%' || byte == '=' || byte == '[' || byte == ']' || byte == ';';
}

} // namespace

std::string EncodeStoredText(std::string_view bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Both bytes of a double-byte character, so that case folding of the
        // stored text never touches a trail byte.
        bool pair = GbkCharLength(bytes, i) == 2;
        // Covers one byte, or both bytes when `i` starts a double-byte character; the outer loop
        // then skips the trail byte.
        for (size_t j = i; j <= (pair ? i + 1 : i); ++j) {
            auto b = static_cast<unsigned char>(bytes[j]);
            // For example "A b" becomes "A%20b", because the space (0x20) is below 0x21; every
            // byte of a pair is escaped even when it is printable.
            if (NeedsEscape(b) || pair) {
                text += '%';
                AppendHexByte(text, b);
            } else {
                text += static_cast<char>(b);
            }
        }
        if (pair)
            ++i;
    }
    return text;
}

std::string DecodeStoredText(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // The escape is decoded only when two more characters follow and both are hex digits;
        // "%3D" gives 3*16+13 = 61, while "%G1" or a trailing "%4" is copied as is.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexDigitValue(text[i + 1]);
            int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

std::optional<RegistryValue> ParseStoredValue(std::string_view stored)
{
    size_t colon = stored.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    RegistryValue value;
    // strtoul reads the decimal prefix, so "4:%01" gives type 4; a prefix that is not a number
    // gives 0.
    value.type = static_cast<DWORD>(std::strtoul(std::string(stored.substr(0, colon)).c_str(), nullptr, 10));
    value.data = DecodeStoredText(stored.substr(colon + 1));
    return value;
}

namespace {

// Joins the encoded names with a single-byte "\". A name cannot hold a single-byte "\" because
// SplitRegistryPath splits on it, and a trail byte equal to "\" is escaped as part of its pair, so
// the separators stay unambiguous.
std::string SectionName(const RegistryPath& key)
{
    std::string section;
    for (const std::string& name : key) {
        if (!section.empty())
            section += '\\';
        section += EncodeStoredText(name);
    }
    return section;
}

// The store's folder; empty (with the last error set) when there is none
// to be trusted.
std::string StoreFolder()
{
    // The lookup order is an explicit folder, then the XDG data folder, then the home folder; the
    // first non-empty variable wins, and all three are read again at every call.
    if (const char* configured = std::getenv("TRAVIK_REGISTRY_DIR"); configured && *configured)
        return configured;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/travik/registry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/travik/registry";
    // No home: a folder in the shared temporary folder, used only when it is
    // this user's own, since another user could have made it beforehand.
    std::string own = PrivateTemporaryFolder();
    DWORD error = own.empty() ? ERROR_ACCESS_DENIED : PreparePrivateFolder(own + "/registry");
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return {};
    }
    return own + "/registry";
}

std::string RootFile(const std::string& folder, int rootIndex)
{
    // `rootIndex` picks the file name from kRootNames; for example 1 gives
    // "<folder>/HKEY_CURRENT_USER.reg".
    return folder + "/" + kRootNames[rootIndex] + ".reg";
}

// The root's document; nothing when its file exists but cannot be read (a
// write then must not replace it with what little it knows).
std::optional<IniDocument> ReadRoot(const std::string& folder, int rootIndex)
{
    // An empty folder means StoreFolder failed and already set the last error, which callers
    // return.
    if (folder.empty())
        return std::nullopt;
    std::string bytes;
    switch (ReadWholeFile(RootFile(folder, rootIndex), bytes)) {
    case ReadStatus::Ok:
        return IniDocument::Parse(bytes);
    case ReadStatus::Missing:
        return IniDocument();
    case ReadStatus::Failed:
        break;
    }
    return std::nullopt;
}

// What a read finds: an unreadable root holds nothing.
IniDocument ReadRootOrEmpty(int rootIndex)
{
    // This lets readers see a missing folder, a missing file and an unreadable file all as an
    // empty root.
    return ReadRoot(StoreFolder(), rootIndex).value_or(IniDocument());
}

bool HasSection(const IniDocument& document, const RegistryPath& key)
{
    // The empty path is the root itself, which always exists.
    return key.empty() || document.SectionLines(SectionName(key)).has_value();
}

// Adds every missing prefix as its own section: for {"A","B"} it adds "A", then "A\B". `created`
// becomes true when any section was added.
void AddKeyWithParents(IniDocument& document, const RegistryPath& key, bool& created)
{
    created = false;
    RegistryPath prefix;
    for (const std::string& name : key) {
        prefix.push_back(name);
        if (!HasSection(document, prefix)) {
            document.ReplaceSection(SectionName(prefix), {});
            created = true;
        }
    }
}

template <typename Change>
DWORD UpdateRoot(int rootIndex, Change change)
{
    std::string folder = StoreFolder();
    if (folder.empty())
        return GetLastError();
    std::error_code error;
    // Errors here are ignored; a folder that cannot be made shows up as a failure of the lock or
    // of the file replacement below.
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    // The in-process mutex orders this process's threads, and the folder lock orders the other
    // processes; both are held from the read through the write.
    platform::LockGuard guard(StoreWriteMutex());
    FolderLock lock(folder);
    if (!lock.IsHeld())
        return GetLastError();
    // The file is read under the locks, so each change applies to the latest contents and no other
    // writer's change is lost.
    std::optional<IniDocument> read = ReadRoot(folder, rootIndex);
    if (!read)
        return GetLastError();
    IniDocument& document = *read;
    std::string before = document.Serialize();
    change(document);
    std::string after = document.Serialize();
    // A change that alters nothing skips the write; for example, CreateKey on a key that already
    // exists leaves the file untouched.
    if (after == before)
        return ERROR_SUCCESS;
    return ReplaceFileContents(RootFile(folder, rootIndex), after) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

// Drops the empty names between repeated separators: "SOFTWARE\\Foo\" gives {"SOFTWARE", "Foo"}.
// Only a "\" on a character boundary separates.
RegistryPath SplitRegistryPath(std::string_view path)
{
    RegistryPath names;
    size_t start = 0;
    // The `<=` lets a path that ends in "\" reach one last pass in which start equals the size;
    // that pass adds nothing and stops.
    while (start <= path.size()) {
        size_t separator = FindCharAtBoundary(path, '\\', start);
        size_t end = separator == std::string_view::npos ? path.size() : separator;
        if (end > start)
            names.emplace_back(path.substr(start, end - start));
        if (separator == std::string_view::npos)
            break;
        start = separator + 1;
    }
    return names;
}

// This reads without taking a lock; each file replacement is whole, so a reader sees either the
// old contents or the new ones.
bool RegistryStore::KeyExists(int rootIndex, const RegistryPath& key)
{
    return HasSection(ReadRootOrEmpty(rootIndex), key);
}

std::optional<RegistryValue> RegistryStore::QueryValue(int rootIndex, const RegistryPath& key, std::string_view name)
{
    IniDocument document = ReadRootOrEmpty(rootIndex);
    std::optional<std::string> stored = document.Value(SectionName(key), EncodeStoredText(name));
    if (!stored)
        return std::nullopt;
    return ParseStoredValue(*stored);
}

DWORD RegistryStore::CreateKey(int rootIndex, const RegistryPath& key, bool& created)
{
    return UpdateRoot(rootIndex, [&](IniDocument& document) { AddKeyWithParents(document, key, created); });
}

DWORD RegistryStore::SetValue(int rootIndex, const RegistryPath& key, std::string_view name, const RegistryValue& value)
{
    return UpdateRoot(rootIndex, [&](IniDocument& document) {
        bool created = false;
        AddKeyWithParents(document, key, created);
        // Stores "<type>:<encoded data>"; for example type 1 with data "a b" becomes "1:a%20b".
        document.SetValue(SectionName(key), EncodeStoredText(name), std::to_string(value.type) + ":" + EncodeStoredText(value.data));
    });
}

DWORD RegistryStore::DeleteValue(int rootIndex, const RegistryPath& key, std::string_view name)
{
    bool found = false;
    DWORD result = UpdateRoot(rootIndex, [&](IniDocument& document) {
        // Whether the value existed is checked inside the change, under the locks. When it is
        // absent, the serialized text does not change and nothing is written.
        found = document.Value(SectionName(key), EncodeStoredText(name)).has_value();
        document.DeleteKey(SectionName(key), EncodeStoredText(name));
    });
    // A delete that succeeded but found no value reports ERROR_FILE_NOT_FOUND; any write error is
    // returned as is.
    return result == ERROR_SUCCESS && !found ? ERROR_FILE_NOT_FOUND : result;
}

} // namespace platform
