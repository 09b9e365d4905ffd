#pragma once

// The shell's execution: opening a program file starts it (as CreateProcess
// does, with the program's quoted path in front of its command line);
// opening an address (a URL: a scheme of two or more characters and ":")
// goes to the shell-open handler, which the layer's shell installs. Without
// a handler an address fails with SE_ERR_NOASSOC. Only the default verb and
// "open" exist. Never through a shell. The show state (the window system's
// SW_* values) is handed to the handler; started programs ignore it. Safe on
// any thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;

// The shell's error results (a result above 32 is success).
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

struct SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOA;

// A value above 32 on success, else an SE_ERR_* code.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
// TRUE on success; `hProcess` receives the process handle when
// SEE_MASK_NOCLOSEPROCESS asks for it (it stays null for an address).
// `hInstApp` holds the ShellExecuteA-style result.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
#define ShellExecute ShellExecuteA
#define ShellExecuteEx ShellExecuteExA

namespace platform {

struct ShellOpenRequest {
    CString verb; // empty for the default verb
    CString target;
    CString parameters;
    CString directory;
    int show = 1; // SW_SHOWNORMAL
};

// Returns whether the address was opened.
using ShellOpenHandler = std::function<bool(const ShellOpenRequest& request)>;

// Installs the handler for addresses (null removes it).
void SetShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
