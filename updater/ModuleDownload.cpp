/*
 * Runs one module's download into its staging file and checks the result against the published
 * digest. StartModuleDownload hands a heap copy of the job to a worker thread, which takes
 * ownership, calls DownloadModule and posts the result with the module's progress message, so the
 * dialog can tell which module ended.
 */
#include "updater/ModuleDownload.h"

#include "net/download/HttpDownload.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/FileApi.h"
#include "platform/framework/app/CWinThread.h"
#include "platform/window/core/Messaging.h"
#include "updater/FileDigest.h"
#include "updater/UpdaterFiles.h"

#include <memory>

namespace {

void DeleteStaged(const CString& target)
{
    DeleteFile(target);
    // The partial file goes too, so a later resume never continues from the bytes of a rejected or
    // discarded download.
    DeleteFile(target + kPartialEnding);
}

UINT DownloadModuleThread(LPVOID parameter)
{
    // The worker owns the job from here; it is freed when the thread returns.
    std::unique_ptr<ModuleDownloadJob> job(static_cast<ModuleDownloadJob*>(parameter));
    const int result = DownloadModule(*job);
    PostMessage(job->dialog, WM_MODULE_DOWNLOADED, static_cast<WPARAM>(result), static_cast<LPARAM>(job->entry.progressMessage));
    return 0;
}

} // namespace

int DownloadModule(const ModuleDownloadJob& job)
{
    // The staging folders may not exist yet on a first run.
    MakeSureDirectoryPathExists(job.target);
    CHttpDownload download;
    download.SetNotify(job.dialog, job.entry.progressMessage, -1, -1, -1, TRUE);
    if (!job.resume)
        DeleteStaged(job.target);
    int result = download.Download(job.entry.url, job.target, FALSE);
    // An empty URL is only logged with the target path; the result is returned unchanged.
    if (result == DOWNLOAD_EMPTY_URL)
        DebugPrintf("%s", job.target.GetString());
    // A file reported as already current is checked like a fresh one, so a stale staged file with
    // another digest is rejected too.
    const bool arrived = result == DOWNLOAD_DONE || result == DOWNLOAD_CURRENT;
    // An entry without a published digest is kept unchecked.
    if (arrived && !job.entry.expectedDigest.IsEmpty() && ComputeFileDigest(job.target, job.key) != job.entry.expectedDigest) {
        DeleteStaged(job.target);
        result = kStagedDigestMismatch;
    }
    return result;
}

bool StartModuleDownload(ModuleDownloadJob job)
{
    auto owned = std::make_unique<ModuleDownloadJob>(std::move(job));
    // The job is released only once the thread exists; when AfxBeginThread fails, the unique_ptr
    // still frees it.
    if (!AfxBeginThread(DownloadModuleThread, owned.get()))
        return false;
    owned.release();
    return true;
}
