/*
 * Maps registry handles to OpenKey records (root index, key path, access rights) and forwards key
 * and value operations to RegistryStore. The predefined roots are recognised by their handle
 * number alone. Every other handle is a number from Insert, kept in one lock-guarded, process-wide
 * table. Opening and creating derive a child record from the resolved parent and insert a handle
 * only after the store has the key. Value calls resolve the handle, test one access bit and
 * delegate.
 */
#include "platform/files/Registry.h"

#include "platform/base/Lock.h"
#include "platform/files/internal/RegistryStore.h"

#include <cstring>
#include <map>
#include <optional>

namespace {

using platform::RegistryPath;
using platform::RegistryStore;

// Handle numbers kFirstRoot to kFirstRoot + 6 are the header's HKEY_* roots, and rootIndex is the
// offset from kFirstRoot, so HKEY_CURRENT_USER gives 1.
constexpr std::uint32_t kFirstRoot = 0x80000000u;
constexpr int kRootCount = 7;
constexpr REGSAM kAccessMask = ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);

struct OpenKey {
    int rootIndex = 0;
    RegistryPath path;
    REGSAM access = 0;
};

struct KeyTable {
    platform::Lock mutex;
    std::map<std::uint32_t, OpenKey> keys GUARDED_BY(mutex);
    // Starts at 1 and Insert only increments it, so handing out a number does not reuse one that
    // RegCloseKey freed.
    std::uint32_t nextValue GUARDED_BY(mutex) = 1;
};

KeyTable& Keys()
{
    static auto* s_table = new KeyTable;
    return *s_table;
}

// Returns a copy of the record taken under the lock, so the caller can use it after unlocking even
// if another thread closes the handle meanwhile; roots get an empty path and KEY_ALL_ACCESS.
std::optional<OpenKey> Resolve(HKEY key)
{
    std::uint32_t value = HandleValue(key);
    if (value >= kFirstRoot && value < kFirstRoot + kRootCount)
        return OpenKey { static_cast<int>(value - kFirstRoot), {}, KEY_ALL_ACCESS };
    KeyTable& table = Keys();
    platform::LockGuard guard(table.mutex);
    auto found = table.keys.find(value);
    if (found == table.keys.end())
        return std::nullopt;
    return found->second;
}

HKEY Insert(OpenKey key)
{
    KeyTable& table = Keys();
    platform::LockGuard guard(table.mutex);
    std::uint32_t value = table.nextValue++;
    table.keys.emplace(value, std::move(key));
    return HandleFromValue<HKEY>(value);
}

// The child's rights come from access alone, with the view bits removed; a null or empty subKey
// yields the parent's own key with the new rights.
OpenKey Child(const OpenKey& parent, LPCSTR subKey, REGSAM access)
{
    OpenKey child { parent.rootIndex, parent.path, access & kAccessMask };
    for (std::string& name : platform::SplitRegistryPath(subKey ? subKey : ""))
        child.path.push_back(std::move(name));
    return child;
}

// Every bit of right must be present: KEY_READ (0x20019) holds KEY_QUERY_VALUE (0x0001), and
// KEY_WRITE (0x20006) holds both KEY_SET_VALUE and KEY_CREATE_SUB_KEY.
bool Allows(const OpenKey& key, REGSAM right)
{
    return (key.access & right) == right;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::optional<OpenKey> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    OpenKey child = Child(*parent, subKey, access);
    if (!RegistryStore::KeyExists(child.rootIndex, child.path))
        return ERROR_FILE_NOT_FOUND;
    *result = Insert(std::move(child));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*, PHKEY result,
    LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::optional<OpenKey> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    if (!Allows(*parent, KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    OpenKey child = Child(*parent, subKey, access);
    bool created = false;
    // The store reports through created whether the key was new; its error code is returned
    // unchanged and no handle is made.
    if (DWORD error = RegistryStore::CreateKey(child.rootIndex, child.path, created); error != ERROR_SUCCESS)
        return static_cast<LSTATUS>(error);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Insert(std::move(child));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    std::optional<OpenKey> open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!Allows(*open, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // A buffer without a size is refused, but a size without a buffer is a size query.
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    std::optional<platform::RegistryValue> value = RegistryStore::QueryValue(open->rootIndex, open->path, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // For example, a REG_SZ stored as the 3 bytes "abc" is read as 4 bytes ending in a zero, so
    // needed is 4.
    if (value->type == REG_SZ && (value->data.empty() || value->data.back() != '\0'))
        value->data += '\0';
    if (type)
        *type = value->type;
    DWORD needed = static_cast<DWORD>(value->data.size());
    if (!dataSize)
        return ERROR_SUCCESS;
    if (data && *dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value->data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::optional<OpenKey> open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!Allows(*open, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && size != 0)
        return ERROR_INVALID_PARAMETER;
    platform::RegistryValue value { type, std::string(reinterpret_cast<const char*>(data), data ? size : 0) };
    return static_cast<LSTATUS>(RegistryStore::SetValue(open->rootIndex, open->path, valueName ? valueName : "", value));
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName)
{
    std::optional<OpenKey> open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!Allows(*open, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return static_cast<LSTATUS>(RegistryStore::DeleteValue(open->rootIndex, open->path, valueName ? valueName : ""));
}

LSTATUS RegCloseKey(HKEY key)
{
    std::uint32_t value = HandleValue(key);
    // Root handles are never in the table, so closing one succeeds without touching it; an unknown
    // or already-closed number erases nothing and gives ERROR_INVALID_HANDLE.
    if (value >= kFirstRoot && value < kFirstRoot + kRootCount)
        return ERROR_SUCCESS;
    KeyTable& table = Keys();
    platform::LockGuard guard(table.mutex);
    return table.keys.erase(value) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
