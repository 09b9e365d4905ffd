#pragma once

// The host's side of an update, for the box's host program and for the
// stand-ins that play it in tests: the event "*_TRAVIK_EXIT_*" through which
// Updater asks the host to exit, and the request block "@_TRAVIK_UPDATE_@"
// with Updater.exe started from the module folder to read it.
//
// Both stay while the object lives (the host's whole run), so Updater finds
// the request whenever it reads it and can ask the host to exit at any time.
// After a replacement Updater starts the host's program again; that host
// makes an object of its own. Made and destroyed on the host's
// user-interface thread; a watcher thread only waits and posts.

#include "net/helpers/FileMapping.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <memory>
#include <thread>

class HostUpdateSide {
public:
    // Creates the host-exit event (manual reset, not set) and a watcher that
    // posts WM_CLOSE to `mainWindow` once it is set.
    explicit HostUpdateSide(HWND mainWindow);
    ~HostUpdateSide();
    HostUpdateSide(const HostUpdateSide&) = delete;
    HostUpdateSide& operator=(const HostUpdateSide&) = delete;

    // Fills the request (`mode`, the main window, `baseUrl` with its 0 byte)
    // and starts "<moduleFolder>Updater.exe" in the module folder. False when
    // the block cannot be made or Updater does not start (the block is gone
    // again then), and once an earlier offer has started Updater.
    bool OfferUpdate(const CString& moduleFolder, int mode, const CString& baseUrl);

    // Whether Updater has asked the host to exit (so its close asks nothing).
    bool ExitRequested() const { return m_exitRequested.load(); }

private:
    HWND m_mainWindow;
    HANDLE m_exitEvent = nullptr;
    HANDLE m_stopWatcher = nullptr;
    std::atomic<bool> m_exitRequested { false };
    std::thread m_watcher;
    std::unique_ptr<CFileMapping> m_request;
};
