/*
 * Implements the host's half of an update: an exit event with a watcher thread that turns its
 * signal into WM_CLOSE on the main window, and a named block holding the request that the started
 * updater reads. The constructor starts the watcher; the destructor wakes it through a private
 * stop event, joins it and only then closes both handles. OfferUpdate builds the bytes with
 * UpdateRequestBytes, keeps the mapping alive in m_request and launches the updater from the
 * module folder.
 */
#include "updater/HostUpdateSide.h"

#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "updater/HostProcess.h"
#include "updater/UpdateRequest.h"

namespace {

constexpr char kUpdaterProgram[] = "Updater.exe";

} // namespace

HostUpdateSide::HostUpdateSide(HWND mainWindow)
    : m_mainWindow(mainWindow)
{
    m_exitEvent = CreateEvent(nullptr, TRUE, FALSE, kHostExitEvent);
    m_stopWatcher = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_exitEvent || !m_stopWatcher)
        return;
    // The watcher starts only when both events exist, so any thread the destructor joins can be
    // woken by m_stopWatcher.
    m_watcher = std::thread([this] {
        const HANDLE handles[2] = { m_exitEvent, m_stopWatcher };
        // Waking on the stop event (index 1), or a failed wait, ends the thread without setting
        // the flag or posting anything.
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0)
            return;
        // The flag is set before WM_CLOSE is posted, so the close handler already sees
        // ExitRequested() as true.
        m_exitRequested = true;
        PostMessage(m_mainWindow, WM_CLOSE, 0, 0);
    });
}

HostUpdateSide::~HostUpdateSide()
{
    if (m_watcher.joinable()) {
        SetEvent(m_stopWatcher);
        m_watcher.join();
    }
    if (m_stopWatcher)
        CloseHandle(m_stopWatcher);
    if (m_exitEvent)
        CloseHandle(m_exitEvent);
}

bool HostUpdateSide::OfferUpdate(const CString& moduleFolder, int mode, const CString& baseUrl)
{
    // A held block means an earlier offer already started the updater; it is never replaced.
    if (m_request)
        return false;
    const std::string bytes = UpdateRequestBytes(mode, m_mainWindow, baseUrl);
    m_request = std::make_unique<CFileMapping>();
    STARTUPINFOA startup {};
    PROCESS_INFORMATION process {};
    // An empty, writable command line; the program's path goes in the first argument.
    char noParameters[1] = {};
    if (!m_request->Create(kUpdateRequestName, bytes.data(), static_cast<DWORD>(bytes.size()))
        || !CreateProcess(moduleFolder + kUpdaterProgram, noParameters, nullptr, nullptr, FALSE, 0, nullptr,
            moduleFolder, &startup, &process)) {
        // Dropping the mapping on failure frees the name, so a later offer can try again.
        m_request.reset();
        return false;
    }
    // The host never waits on the updater's process, so both handles are closed at once.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
