#include "net/helpers/ShellLinks.h"

#include "platform/base/CodePage.h"
#include "platform/files/ShellLink.h"
#include "platform/files/SpecialFolders.h"

namespace {

// The link file's name as the platform's link objects take it: UTF-16, at
// most MAX_PATH units with the terminator. False when it does not fit.
bool WidePath(const CString& path, char16_t (&wide)[MAX_PATH])
{
    return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0;
}

} // namespace

BOOL CreateShellLink(const CString& target, const CString& linkPath, const CString& arguments, const CString& iconPath)
{
    platform::ShellLink link;
    if (FAILED(link.SetPath(target)) || FAILED(link.SetArguments(arguments)))
        return FALSE;
    if (!iconPath.IsEmpty() && FAILED(link.SetIconLocation(iconPath, 0)))
        return FALSE;
    char16_t wide[MAX_PATH];
    // A link that could not be saved is no success.
    return WidePath(linkPath, wide) && SUCCEEDED(link.Save(wide, TRUE));
}

BOOL CreateDesktopShortcut(const CString& name, const CString& target, const CString& arguments, const CString& iconPath)
{
    char desktop[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE))
        return FALSE;
    return CreateShellLink(target, CString(desktop) + "\\" + name + ".lnk", arguments, iconPath);
}

CString ResolveShellLink(const CString& linkPath)
{
    char16_t wide[MAX_PATH];
    platform::ShellLink link;
    if (!WidePath(linkPath, wide) || FAILED(link.Load(wide)))
        return CString();
    char target[MAX_PATH + 1] = {};
    if (FAILED(link.GetPath(target, sizeof target)))
        return CString();
    return CString(target);
}
