/*
 * Keeps a lock-guarded map from module state to application object, filled by CWinApp's
 * constructor and emptied by its destructor. AfxGetApp and AfxGetMainWnd look up the current
 * module's entry. AfxWinMain checks the program's path length, installs the shell-open handler,
 * then runs InitInstance and either ExitInstance or the message loop. The same lock guards the
 * wait cursor's nesting count across all applications.
 */
#include "platform/framework/app/CWinApp.h"

#include "platform/base/Lock.h"
#include "platform/framework/core/FrameworkWindows.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"

#include "platform/kernel/DefaultBrowser.h"
#include "platform/kernel/Module.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// One process-wide record; `lock` guards the map and both wait-cursor fields.
struct Applications {
    platform::Lock lock;
    std::map<const platform::resources::ModuleState*, CWinApp*> byModule GUARDED_BY(lock);
    // The wait cursor's nesting and the cursor it replaced.
    int waitDepth GUARDED_BY(lock) = 0;
    HCURSOR beforeWait GUARDED_BY(lock) = nullptr;
};

// The program's own file as the file system names it, for messages.
std::string NativeProgramPath()
{
    char path[PATH_MAX] = {};
    // readlink writes no terminating null and can fill at most the buffer minus one byte; the
    // string is built from the returned length, and a failure gives the words "its folder" for the
    // message.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("its folder");
}

Applications& TheApplications()
{
    static Applications* applications = new Applications;
    return *applications;
}

} // namespace

CWinApp::CWinApp(platform::resources::ModuleState* module, LPCSTR appName)
    : m_pszAppName(appName)
    , m_module(module)
{
    platform::LockGuard guard(TheApplications().lock);
    // A later application built for the same module replaces the earlier one's entry.
    TheApplications().byModule[m_module] = this;
}

CWinApp::~CWinApp()
{
    platform::LockGuard guard(TheApplications().lock);
    auto& byModule = TheApplications().byModule;
    // The entry is erased only while it still points to this object, so destroying a replaced
    // application leaves its successor registered.
    if (auto it = byModule.find(m_module); it != byModule.end() && it->second == this)
        byModule.erase(it);
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return m_quitCode;
}

int CWinApp::Run()
{
    platform::framework::InstallPreTranslateFilter();
    MSG message {};
    // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop.
    while (::GetMessage(&message, nullptr, 0, 0) > 0) {
        if (platform::window::RunMessageFilter(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessage(&message);
    }
    // WM_QUIT carries the code from PostQuitMessage in wParam; ExitInstance returns it.
    m_quitCode = static_cast<int>(message.wParam);
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* message)
{
    return platform::framework::PreTranslateThroughParents(message, m_module);
}

void CWinApp::BeginWaitCursor()
{
    platform::LockGuard guard(TheApplications().lock);
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Only the outermost begin remembers the cursor it replaced. Begin, begin, end leaves the wait
    // cursor showing; the second end restores it.
    if (TheApplications().waitDepth++ == 0)
        TheApplications().beforeWait = previous;
}

void CWinApp::EndWaitCursor()
{
    platform::LockGuard guard(TheApplications().lock);
    // An end without a matching begin is ignored, so the count never goes below zero.
    if (TheApplications().waitDepth == 0)
        return;
    if (--TheApplications().waitDepth == 0) {
        HCURSOR before = TheApplications().beforeWait;
        ::SetCursor(before != nullptr ? before : ::LoadCursor(nullptr, IDC_ARROW));
    }
}

CWinApp* AfxGetApp()
{
    platform::LockGuard guard(TheApplications().lock);
    auto& byModule = TheApplications().byModule;
    auto it = byModule.find(platform::resources::CurrentModuleState());
    return it != byModule.end() ? it->second : nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    // The system names files by their path in the system code page, in at
    // most 259 bytes. A program elsewhere would read and write in another
    // folder (one of a similar name, or its parent); it does not start.
    char fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(nullptr, fileName, MAX_PATH);
    // A length of MAX_PATH or more is taken as a truncated name, and the program refuses to start.
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr,
            "%s: cannot run from %s: its path must be shorter than %u bytes in the system code page (GBK) and use "
            "only characters that code page has\n",
            program_invocation_short_name, NativeProgramPath().c_str(), static_cast<unsigned>(MAX_PATH));
        return 1;
    }
    // A program's addresses go to the desktop's browser.
    platform::SetShellOpenHandler(platform::OpenInDefaultBrowser);
    // A FALSE result ends the program through ExitInstance, which gives the quit code, still 0
    // because Run never ran.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
