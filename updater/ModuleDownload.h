#pragma once

// One module's download into its staging file, as one worker thread runs
// it: progress goes to the dialog by the downloader's synchronous messages,
// and the result is posted to it once at the end. A staged file is kept only
// when it carries the digest the version list published for it; a file that
// does not is deleted with its partial file and the download counts as
// failed.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/window/core/WindowMessages.h"
#include "updater/VersionList.h"

// Posted to the dialog when a download ends: wParam the result (a
// `DownloadResult`, or `kStagedDigestMismatch`), lParam the module's
// progress message.
constexpr UINT WM_MODULE_DOWNLOADED = WM_USER + 100;

// The staged file arrived whole but its digest is not the published one.
// Above every `DownloadResult`, so neither 0 nor 1: a failure.
constexpr int kStagedDigestMismatch = 15;

struct ModuleDownloadJob {
    ModuleUpdateEntry entry;
    // The staging file (StagedModulePath).
    CString target;
    // False: a fresh download that deletes what an earlier run staged.
    bool resume = false;
    HWND dialog = nullptr;
    CString key;
};

// Runs the download on the calling thread and returns its result (not
// posted).
int DownloadModule(const ModuleDownloadJob& job);

// Starts a worker that runs `job` and posts WM_MODULE_DOWNLOADED; false when
// no thread could be started.
bool StartModuleDownload(ModuleDownloadJob job);
