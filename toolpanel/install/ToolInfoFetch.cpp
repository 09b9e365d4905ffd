/*
 * Downloads a tool's entry file and then the icon that file names. Each download goes through
 * DownloadForced, which creates the target's folders and maps the downloader's result onto
 * EntryFetch.
 */
#include "toolpanel/install/ToolInfoFetch.h"

#include "net/download/HttpDownload.h"
#include "platform/files/FileApi.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

namespace toolpanel {

namespace {

constexpr size_t kPictureBuffer = 256;

EntryFetch DownloadForced(const CString& url, const CString& target)
{
    MakeSureDirectoryPathExists(target);
    CHttpDownload download;
    switch (download.Download(url, target, TRUE)) {
    case DOWNLOAD_DONE:
        return EntryFetch::Fetched;
    case DOWNLOAD_NETWORK_FAILURE:
    // A network failure or used-up retries mean the server was not reached; any other result
    // counts as the file not being there.
    case DOWNLOAD_RETRIES_USED:
        return EntryFetch::Unreachable;
    default:
        return EntryFetch::NotOnServer;
    }
}

} // namespace

bool FetchToolInfo(const ToolCatalogue& catalogue, const ToolServiceAddresses& addresses, int32_t id)
{
    return FetchEntryFromServer(catalogue, addresses, id) == EntryFetch::Fetched;
}

EntryFetch FetchEntryFromServer(const ToolCatalogue& catalogue, const ToolServiceAddresses& addresses, int32_t id)
{
    CString idText;
    idText.Format("%d", id);
    const CString entryFile = EntryFilePath(catalogue.ModuleFolder(), id);
    const EntryFetch entry = DownloadForced(addresses.entryBase + idText + addresses.entryName, entryFile);
    if (entry != EntryFetch::Fetched)
        return entry;
    // The icon name comes from NormalPicture in the entry's [ToolInfo] section, read with room for
    // kPictureBuffer chars; an entry without one counts as missing.
    const CString picture = PlainIconFileName(ReadProfileText("ToolInfo", "NormalPicture", entryFile, kPictureBuffer));
    if (picture.IsEmpty())
        return EntryFetch::NotOnServer;
    return DownloadForced(addresses.entryBase + idText + "/" + picture, EntryFolder(catalogue.ModuleFolder(), id) + picture);
}

} // namespace toolpanel
