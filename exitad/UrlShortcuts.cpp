/*
 * Writes ".url" internet shortcuts through platform::InternetShortcut and checks whether the
 * desktop holds a ".lnk" whose resolved target is the running program. DesktopFile builds both
 * desktop paths and returns an empty string when the desktop folder cannot be found, which the
 * callers treat as failure. CreateDesktopUrlShortcut wraps CreateInternetShortcut in a COM
 * initialise and uninitialise pair.
 */
#include "exitad/UrlShortcuts.h"

#include "exitad/ProgramChecks.h"
#include "net/helpers/ShellLinks.h"
#include "platform/base/CodePage.h"
#include "platform/files/ShellLink.h"
#include "platform/files/SpecialFolders.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/StartupCalls.h"

namespace {

// "<desktop>\<name><extension>"; empty when there is no desktop folder.
CString DesktopFile(const CString& name, const char* extension)
{
    char desktop[MAX_PATH] = {};
    // TRUE asks the shell to create the desktop folder when it is missing.
    if (!SHGetSpecialFolderPath(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE))
        return CString();
    return CString(desktop) + "\\" + name + extension;
}

} // namespace

HRESULT CreateInternetShortcut(const char* url, const char* shortcutPath, const char* iconPath)
{
    if (url == nullptr || shortcutPath == nullptr)
        return E_INVALIDARG;
    platform::InternetShortcut shortcut;
    // A missing or empty icon path is skipped, not treated as an error.
    if (iconPath != nullptr && *iconPath != '\0' && FileExists(iconPath)) {
        const HRESULT icon = shortcut.SetIconLocation(iconPath, 0);
        if (FAILED(icon))
            return icon;
    }
    const HRESULT set = shortcut.SetURL(url, 0);
    if (FAILED(set))
        return set;
    // A path cut to fit would write the shortcut somewhere else.
    char16_t widePath[MAX_PATH];
    // With -1 the conversion includes the terminating 0, so a path that needs more than MAX_PATH
    // wide characters makes the call return 0.
    if (MultiByteToWideChar(CP_ACP, 0, shortcutPath, -1, widePath, MAX_PATH) <= 0)
        return E_INVALIDARG;
    return shortcut.Save(widePath, TRUE);
}

HRESULT CreateDesktopUrlShortcut(const CString& name, const CString& url, const CString& iconPath)
{
    const CString shortcutPath = DesktopFile(name, ".url");
    if (shortcutPath.IsEmpty())
        return E_FAIL;
    // The shortcut object's work happens only between these two calls.
    CoInitialize(nullptr);
    const HRESULT result = CreateInternetShortcut(url, shortcutPath, iconPath);
    CoUninitialize();
    return result;
}

BOOL HasOwnDesktopShortcut(const CString& name)
{
    const CString linkPath = DesktopFile(name, ".lnk");
    if (linkPath.IsEmpty() || !FileExists(linkPath))
        return FALSE;
    const CString target = ResolveShellLink(linkPath);
    char ownFile[256] = {};
    // With a null module, this gives the running executable's path. A length equal to the buffer
    // size means the name was cut, so it cannot match.
    const DWORD length = GetModuleFileName(nullptr, ownFile, sizeof ownFile);
    // An unresolvable link gives an empty target, so the result is FALSE.
    return length > 0 && length < sizeof ownFile && !target.IsEmpty() && target == CString(ownFile);
}
