#include "net/helpers/AppFolder.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Module.h"

CString GetAppFolder()
{
    // The address of this very function lies in the module that carries
    // this copy of the helpers, which is the module asking.
    HMODULE module = platform::ModuleHandleOfAddress(reinterpret_cast<const void*>(&GetAppFolder));
    if (!module)
        return CString();
    char fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(module, fileName, MAX_PATH);
    // A name the system cannot write, or one cut at the buffer, would give
    // another folder (one of a similar name, or a parent).
    if (length == 0 || length >= MAX_PATH) {
        DebugPrintf("GetAppFolder: the module's path cannot be used (error %lu)",
            static_cast<unsigned long>(length == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER));
        return CString();
    }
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
