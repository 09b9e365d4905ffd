// The loading of the user's list into the panel, the start-up actions
// that follow the first load, and the batch delete; on the panel's workers.

#include "toolpanel/panel/ToolPanelDlg.h"

#include "net/helpers/CommandLineNumber.h"
#include "net/helpers/FileMapping.h"
#include "net/helpers/RegistryValue.h"
#include "platform/kernel/CommandLine.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/panel/BrannockApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// "ToolShortcutStart:<id>|" starts that tool after the first load.
constexpr char kShortcutStartPrefix[] = "ToolShortcutStart:";
// The box was started hidden.
constexpr char kHiddenStartWord[] = "hidetravik";
constexpr size_t kHiddenStartBlockSize = 64;
// The two tools the hidden start may run, in this order.
constexpr int32_t kHiddenStartTools[] = { 3, 4 };

} // namespace

BOOL CToolPanelDlg::StartLoadAll()
{
    // A load empties the grid first, so that a second one does not show
    // every tool twice.
    const LPARAM number = ++m_loadNumber;
    m_grid.RemoveAllItems();
    return m_workers.Start([this, number] { LoadAll(number); }) ? TRUE : FALSE;
}

BOOL CToolPanelDlg::StartReload()
{
    const LPARAM number = ++m_loadNumber;
    Catalogue().ClearCatalogue();
    m_grid.RemoveAllItems();
    return m_workers.Start([this, number] { LoadCollection(number); }) ? TRUE : FALSE;
}

void CToolPanelDlg::LoadAll(LPARAM loadNumber)
{
    LoadCollection(loadNumber);
    // The shortcut start and the hidden start come from the host's command
    // line: they are done once, not at every load.
    if (!Brannock().m_startupActionsTaken.exchange(true)) {
        RunShortcutStart();
        RunHiddenStart();
    }
    if (m_workers.Stopping())
        return;
    m_work->UploadDailyStatistics(Brannock().InstalledGames());
    // One after the other on this worker, never together.
    for (int32_t id : Catalogue().ListSilentUpgrades()) {
        if (m_workers.Stopping())
            return;
        m_work->InstallTool(id, toolpanel::InstallMode::SilentUpgrade);
    }
}

void CToolPanelDlg::RunShortcutStart()
{
    const int number = GetCommandLineNumber(kShortcutStartPrefix);
    if (number == 0)
        return;
    // The shortcut names the tool in the low 16 bits, as the host's
    // install calls do.
    const int32_t id = number & 0xFFFF;
    const int result = m_work->InstallTool(id, toolpanel::InstallMode::DesktopShortcut);
    if (result == toolpanel::InstallResult::NothingToDo || result == toolpanel::InstallResult::Installed)
        m_work->RunTool(id);
}

void CToolPanelDlg::RunHiddenStart()
{
    if (std::strstr(::GetCommandLine(), kHiddenStartWord) == nullptr)
        return;
    // The blocks tell the tools started here that the box runs hidden; they
    // stay while those tools run.
    char marker[kHiddenStartBlockSize] = "1";
    CFileMapping first;
    CFileMapping second;
    first.Create("kelvo3", marker, sizeof marker);
    second.Create("kelvo2", marker, sizeof marker);
    const CString command = CAutorunReader().GetCommand();
    if (command.IsEmpty())
        return;
    for (int32_t id : kHiddenStartTools) {
        if (m_workers.Stopping())
            return;
        const CString program = Catalogue().GetToolExePath(id);
        const int dot = program.ReverseFind('.');
        if (!Catalogue().HasTool(id) || dot < 0)
            continue;
        const CString named = program.Mid(dot + 1);
        if (!named.IsEmpty() && command.Find(named) >= 0)
            m_work->RunTool(id);
    }
}

void CToolPanelDlg::DeleteSelected(std::vector<int32_t> ids)
{
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    for (int32_t id : ids) {
        if (m_workers.Stopping())
            return;
        // As a single delete refuses them.
        const int32_t state = catalogue.GetCatalogueToolState(id);
        if (state == toolpanel::ToolState::Downloading || state == toolpanel::ToolState::Running)
            continue;
        PostMessage(WM_TOOL_REMOVE_ITEM, static_cast<WPARAM>(id));
        m_work->DeleteToolFiles(id);
    }
    toolpanel::SaveUserCollection(catalogue, Brannock().UserFileName());
    SendListToHost();
}

void CToolPanelDlg::LoadCollection(LPARAM loadNumber)
{
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    const CString userFileName = Brannock().UserFileName();
    toolpanel::ToolMap listed;
    toolpanel::LoadUserCollection(catalogue, userFileName, listed);
    std::vector<toolpanel::ToolRecord> ordered;
    ordered.reserve(listed.size());
    for (const auto& [id, record] : listed)
        ordered.push_back(record);
    // Positions compare unsigned, so a tool without one (-1) comes last;
    // equal positions keep their id order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const toolpanel::ToolRecord& a, const toolpanel::ToolRecord& b) {
        return static_cast<uint32_t>(a.Position) < static_cast<uint32_t>(b.Position);
    });
    for (const toolpanel::ToolRecord& record : ordered) {
        if (m_workers.Stopping())
            return;
        if (record.Group != m_group)
            continue;
        if (record.ToolId <= 0) {
            catalogue.InsertTool(record);
            PostMessage(WM_TOOL_ADD_ITEM, static_cast<WPARAM>(record.ToolId), loadNumber);
        } else {
            toolpanel::EntryFetch fetched = toolpanel::EntryFetch::Fetched;
            if (catalogue.AddCatalogueTool(record.ToolId, m_group, &fetched) != -1) {
                PostMessage(WM_TOOL_ADD_ITEM, static_cast<WPARAM>(record.ToolId), loadNumber);
            } else if (fetched == toolpanel::EntryFetch::Unreachable) {
                // The user keeps a tool the server could not be asked about:
                // listed as the list names it, it is fetched again next time.
                catalogue.InsertTool(record);
                PostMessage(WM_TOOL_ADD_ITEM, static_cast<WPARAM>(record.ToolId), loadNumber);
            }
        }
    }
    toolpanel::SaveUserCollection(catalogue, userFileName);
    SendListToHost();
}

