#pragma once

// Processes: starting programs, waiting for them, their exit codes.
//
// Programs start with posix_spawn, never through a shell. argv[0] is the
// program's native path and the rest are the parameters split by the
// platform's rules (CommandLine.h), converted to UTF-8; the started program's
// own GetCommandLine gives the parameters text exactly as passed. The child
// gets no descriptor of ours but stdin, stdout and stderr. A program file
// without the execute bit gets it (any program file runs on the platform).
//
// A process handle is signaled when the process ends. Every started child is
// reaped by a thread of its own when it ends, whether or not a handle is
// still open; no SIGCHLD handler is ever installed. An exit by a signal gives
// the exit code 128 + the signal number, unless TerminateProcess asked for
// another. Safe on any thread.

#include "platform/base/LastError.h"
#include "platform/base/ScopedFd.h"
#include "platform/base/WinTypes.h"
#include "platform/kernel/Thread.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using STARTUPINFO = STARTUPINFOA;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

constexpr DWORD PROCESS_ALL_ACCESS = 0x1FFFFF;
constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;

// Starts `application` (a system path) with the parameters `commandLine`
// (which does not repeat the program). With a null `application`, the first
// word of `commandLine` is the program. `directory` null keeps ours. The
// environment is ours; creation flags and inheritance are ignored (nothing
// is inherited). FALSE with the platform's error when the program cannot be
// run: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT for a
// file that is not a program. `hThread` is a second handle on the process.
BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCSTR directory,
    STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInformation);
#define CreateProcess CreateProcessA

// A handle on a process that need not be our child; it is signaled when the
// process ends (its exit code is then 0, which the system cannot learn). NULL
// with ERROR_INVALID_PARAMETER when no such process runs.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends a child (which then has `exitCode`) or, given GetCurrentProcess(),
// this process at once without running static destructors. Other processes
// are refused with ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// The pseudo handle for this process; only TerminateProcess and
// GetProcessId take it.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
DWORD GetProcessId(HANDLE process);

namespace platform {

// What a start asks for, after the caller's rules are applied.
struct ProgramStart {
    // The program file, as a system path (GBK, "\" or "/").
    std::string_view program;
    // The parameters text (GBK), split into argv[1...].
    std::string_view parameters;
    // The started program's whole command line (GBK).
    std::string_view commandLine;
    // The working folder as a system path; empty keeps ours.
    std::string_view directory;
};

struct StartedProgram {
    HANDLE process = nullptr; // null on failure
    DWORD processId = 0;
    DWORD error = 0; // the platform's error code on failure
};

// The one place that starts programs (CreateProcess and the shell's
// execution use it).
StartedProgram StartProgram(const ProgramStart& start);

// A program of the desktop that the platform itself runs for its user (the
// file chooser), as opposed to one the system asks for.
struct HelperStart {
    // The native argument list (UTF-8); the first is the program, a name
    // looked up on PATH or a native path.
    std::vector<std::string> arguments;
    // "NAME=value" entries put over our environment.
    std::vector<std::string> environment;
};

struct StartedHelper {
    HANDLE process = nullptr; // null on failure
    DWORD error = 0; // the platform's error code on failure
    // The read end of the program's standard output, non-blocking.
    ScopedFd output;
};

// Starts a helper with posix_spawn, never through a shell; like every start
// it inherits only stdin and stderr besides the pipe on its stdout, and its
// handle is reaped by its own thread.
StartedHelper StartHelperProgram(const HelperStart& start);

// Lets a test fail starts, helpers' too: the filter gets the program's
// native path (a helper's first argument) and returns an error code to fail
// with, or 0 to start it. Null removes it.
void SetProgramStartFilterForTesting(std::function<DWORD(std::string_view nativeProgram)> filter);

} // namespace platform
