#include "net/helpers/DeleteFolder.h"

#include "platform/files/ShellFileOperation.h"

BOOL DeleteFolder(const CString& path)
{
    CString folder(path);
    if (folder.view().ends_with('\\'))
        folder.TrimRight('\\');
    else
        folder.TrimRight('/');
    // The shell takes a list of paths ended by an empty one.
    CString list = folder + CString('\0', 1);
    SHFILEOPSTRUCT operation {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.GetString();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    return SHFileOperation(&operation) == 0;
}
