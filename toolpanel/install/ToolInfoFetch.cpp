#include "toolpanel/install/ToolInfoFetch.h"

#include "net/download/HttpDownload.h"
#include "platform/files/FileApi.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

namespace toolpanel {

namespace {

constexpr size_t kPictureBuffer = 256;

bool DownloadForced(const CString& url, const CString& target)
{
    MakeSureDirectoryPathExists(target);
    CHttpDownload download;
    return download.Download(url, target, TRUE) == DOWNLOAD_DONE;
}

} // namespace

bool FetchToolInfo(const ToolCatalogue& catalogue, const ToolServiceAddresses& addresses, int32_t id)
{
    CString idText;
    idText.Format("%d", id);
    const CString entryFile = EntryFilePath(catalogue.ModuleFolder(), id);
    if (!DownloadForced(addresses.entryBase + idText + addresses.entryName, entryFile))
        return false;
    const CString picture = PlainIconFileName(ReadProfileText("ToolInfo", "NormalPicture", entryFile, kPictureBuffer));
    if (picture.IsEmpty())
        return false;
    return DownloadForced(addresses.entryBase + idText + "/" + picture, EntryFolder(catalogue.ModuleFolder(), id) + picture);
}

} // namespace toolpanel
