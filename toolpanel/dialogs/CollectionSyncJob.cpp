#include "toolpanel/dialogs/CollectionSyncJob.h"

#include "net/helpers/GlimmickBox.h"
#include "platform/window/controls/CommonControls.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/dialogs/PromptDialogSkin.h"

namespace toolpanel {

namespace {

constexpr UINT kUploadDoneText = 25;
constexpr UINT kUploadFailedText = 26;
constexpr UINT kDownloadFailedText = 33;
constexpr int kBoxWidth = 220;
constexpr int kBoxHeight = 135;

// The dialog steps aside and the result box waits for the user.
void TellUser(SyncJob& job, UINT text)
{
    if (job.abandoned)
        return;
    ::PostMessage(job.dialog, WM_SYNC_HIDE, 0, 0);
    ShowGlimmickBox(job.owner.Catalogue().ModuleFolder(), ModuleText(text), kBoxWidth, kBoxHeight,
        job.owner.PanelWindow());
}

// Adds the tools that the catalogue does not have yet, in order, to the
// catalogue and the panel, and returns their list entries. A closed dialog
// stops the additions; the ones made are still returned, so that the list
// file names every tool the panel shows.
CString AddDownloadedTools(SyncJob& job, const std::vector<int32_t>& ids)
{
    ToolCatalogue& catalogue = job.owner.Catalogue();
    ::PostMessage(job.dialog, WM_SYNC_SHOW_PROGRESS, static_cast<WPARAM>(static_cast<uint16_t>(ids.size())), 0);
    CString entries;
    size_t handled = 0;
    for (int32_t id : ids) {
        if (job.abandoned)
            break;
        const int count = catalogue.AddCatalogueTool(id, 0);
        if (count != -1) {
            entries.AppendFormat(" |%d:%d|", id, count - 1);
            ::PostMessage(job.owner.PanelWindow(), WM_TOOL_ADD_ITEM, static_cast<WPARAM>(id), 0);
        }
        ::PostMessage(job.dialog, WM_SYNC_PROGRESS, ++handled, 0);
    }
    entries.TrimRight('|');
    job.owner.SendListToHost();
    return entries;
}

// The server's ids; nothing when the dialog was closed meanwhile or the
// download failed, which the user is then told with `failureText`.
std::optional<std::vector<int32_t>> DownloadServerIds(SyncJob& job, UINT failureText)
{
    const std::optional<CString> text = DownloadUserCollection(job.owner.Service(), job.owner.Account().user);
    if (job.abandoned)
        return std::nullopt;
    if (!text) {
        TellUser(job, failureText);
        return std::nullopt;
    }
    return ServerListIds(*text);
}

void DownloadMerge(SyncJob& job)
{
    const std::optional<std::vector<int32_t>> server = DownloadServerIds(job, kDownloadFailedText);
    if (!server)
        return;
    const CString entries = AddDownloadedTools(job, IdListDifference(CatalogueToolIds(job.owner.Catalogue()), *server));
    if (entries.IsEmpty())
        return;
    // The list as the file holds it, whole: tools that are in the file but
    // not in the panel (their entries could not be fetched) stay listed.
    const CString folder = job.owner.Catalogue().ModuleFolder();
    const CString user = job.owner.Account().user;
    CString list = ReadUserCollectionText(folder, user);
    if (!list.IsEmpty())
        list += "|";
    WriteUserCollectionText(folder, user, list + entries);
}

void DownloadOverwrite(SyncJob& job)
{
    const std::optional<std::vector<int32_t>> server = DownloadServerIds(job, kDownloadFailedText);
    if (!server)
        return;
    // Only a list the server really gave replaces the user's.
    if (::SendMessage(job.dialog, WM_SYNC_CLEAR_LIST, 0, 0) != 1)
        return;
    const CString entries = AddDownloadedTools(job, *server);
    WriteUserCollectionText(job.owner.Catalogue().ModuleFolder(), job.owner.Account().user, entries);
}

void Upload(SyncJob& job, const CString& listText)
{
    const ToolCatalogue& catalogue = job.owner.Catalogue();
    const bool taken = UploadUserCollection(job.owner.Service(), job.owner.Account(), listText,
        catalogue.CountServerTools(), catalogue.CountLocalTools());
    TellUser(job, taken ? kUploadDoneText : kUploadFailedText);
}

void UploadMerge(SyncJob& job)
{
    // Without the server's list a merge would replace it by the local one.
    const std::optional<std::vector<int32_t>> server = DownloadServerIds(job, kUploadFailedText);
    if (!server)
        return;
    Upload(job, MergeIdLists(JoinIds(CatalogueToolIds(job.owner.Catalogue())), JoinIds(*server)));
}

} // namespace

void RunSyncJob(SyncJob& job)
{
    switch (job.action) {
    case SyncAction::DownloadMerge:
        DownloadMerge(job);
        break;
    case SyncAction::DownloadOverwrite:
        DownloadOverwrite(job);
        break;
    case SyncAction::UploadMerge:
        UploadMerge(job);
        break;
    case SyncAction::UploadOverwrite:
        Upload(job, JoinIds(CatalogueToolIds(job.owner.Catalogue())));
        break;
    }
    ::PostMessage(job.dialog, WM_CLOSE, 0, 0);
}

} // namespace toolpanel
