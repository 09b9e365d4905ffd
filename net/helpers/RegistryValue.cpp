/*
 * Reads string values from the Windows registry in three ways. The first is a one-shot read
 * through a fixed stack buffer. The second is a spec parser that turns text such as
 * "HKEY_USERS\key&value|rest" into a root, a key path and a value name. The third is a value
 * object that keeps its split path, sizes its buffer by a first query and falls back to its
 * default text on any failure. The autorun reader wraps one such object bound to the current
 * user's Run key and rereads it on every call.
 */
#include "net/helpers/RegistryValue.h"

#include "platform/files/Registry.h"

#include <cstring>
#include <vector>

namespace {

// Capacity in bytes of the one-shot read's buffer; a longer value makes the query fail, and the
// result is then empty.
constexpr DWORD kStringBufferSize = 256;

struct RootName {
    const char* name;
    HKEY key;
};

// Root-name table for ParseRegistrySpec, ended by a null name that stops its loop; being a
// function-local static, it lives for the whole process.
const RootName* RootNames()
{
    static const RootName names[] = {
        { "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT },
        { "HKEY_CURRENT_USER", HKEY_CURRENT_USER },
        { "HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG },
        { "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE },
        { "HKEY_USERS", HKEY_USERS },
        { "HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA },
        { "HKEY_DYN_DATA", HKEY_DYN_DATA },
        { nullptr, nullptr },
    };
    return names;
}

} // namespace

CString ReadRegistryString(HKEY root, const CString& keyPath, const CString& valueName)
{
    // Reading needs no more than read access.
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    char buffer[kStringBufferSize] = {};
    // On entry the buffer's capacity; on return the number of bytes the value holds, counting any
    // terminator stored with the data.
    DWORD size = sizeof buffer;
    LSTATUS status = RegQueryValueEx(key, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return CString();
    // Stored data need not end in a 0 byte, so the length is bounded by both the reported size and
    // the buffer: stored "abc" plus its 0 gives size 4 and length 3.
    return CString(buffer, static_cast<int>(strnlen(buffer, std::min<DWORD>(size, sizeof buffer))));
}

BOOL ParseRegistrySpec(const CString& spec, HKEY& root, CString& keyPath, CString& valueName)
{
    int slash = spec.Find('\\');
    int ampersand = spec.ReverseFind('&');
    // The '&' is searched from the end, so the key path may itself hold '&'. Example:
    // "HKEY_USERS\a&b\c&v|x" has its slash at 10 and its '&' at 16, giving key path "a&b\c" and
    // value name "v".
    if (spec.IsEmpty() || slash == -1 || ampersand == -1 || ampersand < slash)
        return FALSE;
    CString rootName = spec.Left(slash);
    // Every entry is compared; with no match the caller's root is left as it was.
    for (const RootName* entry = RootNames(); entry->name; ++entry) {
        if (rootName == entry->name)
            root = entry->key;
    }
    keyPath = spec.Mid(slash + 1, ampersand - slash - 1);
    int bar = spec.Find('|', ampersand + 1);
    valueName = bar == -1 ? CString() : spec.Mid(ampersand + 1, bar - ampersand - 1);
    return TRUE;
}

CRegistryValue::CRegistryValue(const CString& fullPath, const CString& defaultText, HKEY root)
    : m_hRoot(root)
    , m_strDefault(defaultText)
{
    // Example: "\SOFTWARE\A\Run\X" loses its leading backslash; the last backslash at 14 splits it
    // into key "SOFTWARE\A\Run" and value "X". With no backslash, the key is empty and the whole
    // path is the value name.
    CString path(fullPath);
    path.TrimLeft('\\');
    int last = path.ReverseFind('\\');
    m_strKeyPath = path.Left(last == -1 ? 0 : last);
    m_strKeyPath.TrimRight('\\');
    m_strValueName = path.Mid(last + 1);
    m_strValueName.Trim('\\');
    // Fills m_strText and m_nFound now; the returned text is dropped.
    Read();
}

CString CRegistryValue::Read()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRoot, m_strKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return m_strDefault;
    // A first query with no buffer asks only for the size; the extra zero byte keeps the text
    // terminated when the stored data lacks one.
    DWORD size = 0;
    LSTATUS status = RegQueryValueEx(key, m_strValueName, nullptr, nullptr, nullptr, &size);
    std::vector<char> data(size + 1, '\0');
    if (status == ERROR_SUCCESS)
        status = RegQueryValueEx(key, m_strValueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return m_strDefault;
    // After a later failed read, m_nFound stays 1 and m_strText keeps the last good text; the
    // default is returned without being stored.
    m_nFound = 1;
    m_strText = CString(data.data());
    return m_strText;
}

CAutorunReader::CAutorunReader()
    : m_value("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Travik", "", HKEY_CURRENT_USER)
{
}

CString CAutorunReader::GetCommand()
{
    // Opens the key anew on each call, so a change made since construction is seen.
    return m_value.Read();
}
