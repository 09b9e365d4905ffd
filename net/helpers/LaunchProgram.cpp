/*
 * Starts a program or package, first directly with CreateProcess, otherwise through the shell, in
 * the program's own folder.
 */
#include "net/helpers/LaunchProgram.h"

#include "net/helpers/AppFolder.h"
#include "platform/files/FileApi.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/ShellExecute.h"

#include <string_view>

namespace {

constexpr int kShowNormal = 1; // SW_SHOWNORMAL

bool EndsWith(const CString& text, std::string_view ending)
{
    return text.view().ends_with(ending);
}

// A bare file name has no folder part: it starts in ours.
LPCSTR FolderOrNull(const CString& folder)
{
    return folder.IsEmpty() ? nullptr : folder.GetString();
}

// The command line is `parameters` alone, in a writable copy; only the process handle is kept, and
// the thread handle is closed.
BOOL StartDirectly(const CString& path, HANDLE& process, const CString& parameters)
{
    STARTUPINFO startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    CString commandLine(parameters);
    CString folder = GetFolderPart(path);
    if (!CreateProcess(path, commandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, FolderOrNull(folder), &startup, &info))
        return FALSE;
    CloseHandle(info.hThread);
    process = info.hProcess;
    return TRUE;
}

} // namespace

BOOL LaunchProgram(const CString& path, HANDLE& process, const CString& parameters)
{
    // Null until a start succeeds and yields a handle.
    process = nullptr;
    bool isDat = EndsWith(path, ".dat");
    // A ".download" whose direct start fails falls through to the shell unchanged.
    if ((isDat || EndsWith(path, ".download")) && StartDirectly(path, process, parameters))
        return TRUE;

    CString program(path);
    if (isDat) {
        // Only the ending changes: a ".dat" inside a folder name stays.
        program = path.Left(path.GetLength() - 4) + ".exe";
        // FALSE lets the copy overwrite an existing ".exe".
        CopyFile(path, program, FALSE);
    }

    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    // Without this flag the shell would return no process handle.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = program;
    info.lpParameters = parameters;
    CString folder = GetFolderPart(program);
    info.lpDirectory = FolderOrNull(folder);
    info.nShow = kShowNormal;
    BOOL started = ShellExecuteEx(&info);
    process = info.hProcess;
    return started;
}
