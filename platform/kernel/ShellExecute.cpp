/*
 * Carries out the shell's open for ShellExecuteA and ShellExecuteExA through one shared Execute.
 * An empty file fails with SE_ERR_FNF, and a verb other than empty or "open" fails with
 * SE_ERR_NOASSOC. An address goes to the installed shell-open handler, and anything else starts as
 * a program. SetShellOpenHandler replaces the handler under a lock; Execute copies it under that
 * lock and calls it outside. Execute returns a result code and, for a started program, a process
 * handle that each public entry either closes or passes on.
 */
#include "platform/kernel/ShellExecute.h"

#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"

#include <cctype>
#include <cstring>

namespace platform {
namespace {

struct HandlerState {
    Lock lock;
    ShellOpenHandler handler GUARDED_BY(lock);
};

HandlerState& Handler()
{
    // Allocated once and never deleted, so the state stays usable even after static destructors
    // have run.
    static HandlerState* state = new HandlerState;
    return *state;
}

bool IsAddress(std::string_view target)
{
    // A scheme needs two or more characters before the first colon. So "C:\x" (colon at index 1)
    // stays a file path, while "http:" (colon at index 4) can be an address if the later
    // characters pass.
    size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char ch = target[i];
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

INT_PTR ResultFromError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
        return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED:
        return SE_ERR_ACCESSDENIED;
    default:
        return SE_ERR_NOASSOC;
    }
}

// The lowest value above 32, the shell's success threshold.
constexpr INT_PTR kSuccess = 33;

struct Outcome {
    INT_PTR result = SE_ERR_NOASSOC;
    HANDLE process = nullptr;
};

Outcome Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)
{
    Outcome outcome;
    if (!file || !*file) {
        outcome.result = SE_ERR_FNF;
        return outcome;
    }
    // A null or empty verb means the default verb; any other verb keeps the SE_ERR_NOASSOC
    // default.
    if (verb && *verb && std::strcmp(verb, "open") != 0)
        return outcome;
    if (IsAddress(file)) {
        ShellOpenRequest request { verb ? verb : "", file, parameters ? parameters : "", directory ? directory : "", show };
        HandlerState& state = Handler();
        ShellOpenHandler handler;
        {
            LockGuard guard(state.lock);
            // Copied out so the lock is not held while the handler runs.
            handler = state.handler;
        }
        if (handler && handler(request))
            outcome.result = kSuccess;
        return outcome;
    }
    std::string params = parameters ? parameters : "";
    // With parameters "-x", the line is the quoted file, one space, then "-x"; with no parameters,
    // nothing follows the quoted file.
    std::string line = QuoteArgument(file) + (params.empty() ? "" : " " + params);
    StartedProgram started = StartProgram({ file, params, line, directory ? directory : "" });
    if (!started.process) {
        // Last error keeps the exact system reason, while the result maps only three errors and
        // turns every other one into SE_ERR_NOASSOC.
        SetLastError(started.error);
        outcome.result = ResultFromError(started.error);
        return outcome;
    }
    outcome.result = kSuccess;
    outcome.process = started.process;
    return outcome;
}

} // namespace

void SetShellOpenHandler(ShellOpenHandler handler)
{
    HandlerState& state = Handler();
    LockGuard guard(state.lock);
    state.handler = std::move(handler);
}

} // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)
{
    platform::Outcome outcome = platform::Execute(verb, file, parameters, directory, show);
    if (outcome.process)
        CloseHandle(outcome.process);
    // The result travels as the HINSTANCE's value; the process handle is closed because this entry
    // has no way to return it.
    return HandleFromValue<HINSTANCE>(static_cast<std::uint32_t>(outcome.result));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::Outcome outcome = platform::Execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, info->nShow);
    // Filled on failure too, so a caller can read the SE_ERR_* code after FALSE.
    info->hInstApp = HandleFromValue<HINSTANCE>(static_cast<std::uint32_t>(outcome.result));
    info->hProcess = nullptr;
    if (outcome.process) {
        if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0)
            info->hProcess = outcome.process;
        else
            CloseHandle(outcome.process);
    }
    // Success is exactly a result above 32, which only kSuccess gives.
    return outcome.result > 32;
}
