#include "net/helpers/AppFolder.h"

#include "platform/kernel/Module.h"

CString GetAppFolder()
{
    // The address of this very function lies in the module that carries
    // this copy of the helpers, which is the module asking.
    HMODULE module = platform::ModuleHandleOfAddress(reinterpret_cast<const void*>(&GetAppFolder));
    if (!module)
        return CString();
    char fileName[MAX_PATH] = {};
    if (GetModuleFileName(module, fileName, MAX_PATH) == 0)
        return CString();
    CString path(fileName);
    return path.Left(path.ReverseFind('\\') + 1);
}

CString GetFolderPart(const CString& path)
{
    int last = path.ReverseFind('\\');
    if (last == -1)
        last = path.ReverseFind('/');
    return path.Left(last + 1);
}
