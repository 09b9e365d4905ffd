/*
 * Puts the platform's process calls on top of ProcessObject and StartProgram. CreateProcessA works
 * out the program, its parameters and the full command line from its two text arguments, then
 * hands them to StartProgram. The other calls look up a ProcessObject by handle and then read it
 * or end it. Before any lookup, they check for GetCurrentProcess's pseudo value.
 */
#include "platform/kernel/Process.h"

#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/internal/ProcessObject.h"
#include "platform/kernel/KernelObject.h"

#include <csignal>
#include <unistd.h>

BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL, DWORD, LPVOID,
    LPCSTR directory, STARTUPINFOA*, PROCESS_INFORMATION* processInformation)
{
    std::string program;
    std::string parameters;
    std::string line;
    if (application) {
        program = application;
        parameters = commandLine ? commandLine : "";
        // With only an application given, the started program's own command line is that name,
        // quoted.
        line = commandLine ? commandLine : platform::QuoteArgument(application);
    } else {
        line = commandLine ? commandLine : "";
        // Without an application, the first word of the line is the program and the rest are its
        // parameters.
        platform::ProgramAndParameters split = platform::SplitProgram(line);
        program = std::move(split.program);
        parameters = std::string(split.parameters);
    }
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    platform::StartedProgram started = platform::StartProgram({ program, parameters, line, directory ? directory : "" });
    if (!started.process) {
        SetLastError(started.error);
        return FALSE;
    }
    if (processInformation) {
        processInformation->hProcess = started.process;
        // The thread handle is a second table value for the same ProcessObject, so each of the two
        // can be closed on its own; the thread id repeats the process id.
        processInformation->hThread = platform::AddKernelHandle(platform::FindKernelObject(HandleValue(started.process)));
        processInformation->dwProcessId = started.processId;
        processInformation->dwThreadId = started.processId;
    } else {
        // With nowhere to return the handle, it is closed at once.
        CloseHandle(started.process);
    }
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    std::shared_ptr<platform::KernelObject> object = platform::OpenForeignProcess(static_cast<pid_t>(processId));
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::AddKernelHandle(std::move(object));
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    auto object = platform::FindKernelObjectOf<platform::ProcessObject>(HandleValue(process));
    // A null exitCode is reported as ERROR_INVALID_HANDLE as well.
    if (!object || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    // _exit ends the process at once, skipping atexit handlers and static destructors.
    if (process == GetCurrentProcess())
        _exit(static_cast<int>(exitCode));
    auto object = platform::FindKernelObjectOf<platform::ProcessObject>(HandleValue(process));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Terminate(exitCode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    // INVALID_HANDLE_VALUE is never a table value, because the table stops below 0xFFFFFF00, so it
    // cannot be confused with a real handle.
    return INVALID_HANDLE_VALUE;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetProcessId(HANDLE process)
{
    if (process == GetCurrentProcess())
        return GetCurrentProcessId();
    auto object = platform::FindKernelObjectOf<platform::ProcessObject>(HandleValue(process));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(object->Id());
}
