/*
 * Orders a tool's download lines from the catalogue's current line and tries them in turn with one
 * downloader, stopping at the first that finishes, finds the package current, or is cancelled. The
 * downloader is registered with the catalogue for the whole call so that a cancel can reach it.
 */
#include "toolpanel/install/ToolPackageDownload.h"

#include "net/download/HttpDownload.h"
#include "platform/files/FileApi.h"
#include "platform/kernel/Wait.h"
#include "toolpanel/ToolCatalogue.h"

namespace toolpanel {

namespace {

constexpr DWORD kPauseBetweenLinesMs = 100;

} // namespace

// Example: 3 lines from start 1 give 1, 2, 0. Start 3 wraps to 0 and gives 0, 1, 2. Start 4 or -1
// gives no line. A count of 0 gives none.
std::vector<int> DownloadLineOrder(int lineCount, int start)
{
    if (start == lineCount)
        start = 0;
    std::vector<int> order;
    if (start < 0 || start > lineCount)
        return order;
    for (int i = 0; i < lineCount; ++i)
        order.push_back((start + i) % lineCount);
    return order;
}

int DownloadToolPackage(ToolCatalogue& catalogue, int32_t id, HWND owner, UINT message, CString& packagePath, bool silent,
    const std::function<bool()>& cancelRequested)
{
    packagePath = catalogue.GetToolPackagePath(id);
    const std::vector<CString> lines = catalogue.GetToolDownloadUrls(id);
    CHttpDownload download;
    if (!silent)
        download.SetNotify(owner, message, id, -1, -1, TRUE);
    catalogue.SetToolDownloader(id, &download);
    MakeSureDirectoryPathExists(packagePath);
    int result = DOWNLOAD_EMPTY_URL;
    for (int line : DownloadLineOrder(static_cast<int>(lines.size()), catalogue.GetCurrentDownloadLine())) {
        if (cancelRequested()) {
            result = DOWNLOAD_CANCELLED;
            break;
        }
        result = download.Download(lines[line], packagePath, FALSE);
        Sleep(kPauseBetweenLinesMs);
        // A package that an interrupted install left whole is current: as
        // good as a fresh one, and no other line would make it better.
        if (result == DOWNLOAD_DONE || result == DOWNLOAD_CURRENT || result == DOWNLOAD_CANCELLED)
            break;
    }
    // Cleared before `download`, a local, is destroyed at return, so that a later cancel never
    // reaches a gone object.
    catalogue.SetToolDownloader(id, nullptr);
    return result;
}

} // namespace toolpanel
