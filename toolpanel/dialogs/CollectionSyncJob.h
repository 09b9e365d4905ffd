#pragma once

// The work of the list synchronisation, run on a worker: the exchanges with
// the server, the tools the download adds to the catalogue and the panel,
// and the user's list file. It reaches the dialog only by messages to its
// window (posted, except the one that empties the panel, which the
// dialog's thread must do before the worker goes on).

#include "platform/window/core/WindowMessages.h"
#include "toolpanel/dialogs/CollectionSyncOwner.h"

#include <atomic>
#include <memory>

namespace toolpanel {

// From the worker to the dialog's window.
constexpr UINT WM_SYNC_SHOW_PROGRESS = WM_USER + 201; // wParam: the number of tools
constexpr UINT WM_SYNC_PROGRESS = WM_USER + 202; // wParam: the tools handled
constexpr UINT WM_SYNC_HIDE = WM_USER + 203;
constexpr UINT WM_SYNC_CLEAR_LIST = WM_USER + 204; // sent; 1 once the panel is empty

enum class SyncAction {
    DownloadMerge,
    DownloadOverwrite,
    UploadMerge,
    UploadOverwrite,
};

struct SyncJob {
    SyncJob(CollectionSyncOwner& owner, HWND dialog, SyncAction action)
        : owner(owner)
        , dialog(dialog)
        , action(action)
    {
    }

    CollectionSyncOwner& owner;
    const HWND dialog;
    const SyncAction action;
    // Set when the user closes the dialog before the work is done.
    std::atomic<bool> abandoned { false };
};

// The whole action, ending with WM_CLOSE to the dialog. A failed exchange
// leaves the user's list and the server's as they were and tells the user.
void RunSyncJob(SyncJob& job);

} // namespace toolpanel
