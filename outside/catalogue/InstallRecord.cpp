/*
 * Stores and removes one string value named by a registry spec, which ParseRegistrySpec splits
 * into a root, a key path and a value name. Both calls fail on a spec it cannot split.
 */
#include "outside/catalogue/InstallRecord.h"

#include "net/helpers/RegistryValue.h"
#include "platform/files/Registry.h"

namespace {

struct SpecParts {
    HKEY root = HKEY_LOCAL_MACHINE;
    CString keyPath;
    CString valueName;
};

bool Split(const CString& spec, SpecParts& parts)
{
    return ParseRegistrySpec(spec, parts.root, parts.keyPath, parts.valueName) != FALSE;
}

} // namespace

bool RecordInstallFolder(const CString& spec, const CString& folder)
{
    SpecParts parts;
    HKEY key = nullptr;
    // RegCreateKeyEx also creates any missing keys along the path.
    if (!Split(spec, parts)
        || RegCreateKeyEx(parts.root, parts.keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
        return false;
    // The byte count adds one for the terminating zero, so the stored REG_SZ string is terminated.
    const LSTATUS status = RegSetValueEx(key, parts.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.GetString()),
        static_cast<DWORD>(folder.GetLength() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool ForgetInstallFolder(const CString& spec)
{
    SpecParts parts;
    if (!Split(spec, parts))
        return false;
    HKEY key = nullptr;
    // A key that is not there holds no value.
    if (RegOpenKeyEx(parts.root, parts.keyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return true;
    const LSTATUS status = RegDeleteValue(key, parts.valueName);
    RegCloseKey(key);
    // A value that is already gone counts as forgotten.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
