// The panel's grid items and the loading of the user's list into them.

#include "toolpanel/panel/ToolPanelDlg.h"

#include "platform/base/CodePage.h"
#include "skin/painter/SkinImageLoad.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/panel/PanelStrings.h"
#include "toolpanel/panel/ProgramIcon.h"

#include <algorithm>
#include <vector>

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
        } else if (catalogue.AddCatalogueTool(record.ToolId, m_group) != -1) {
            PostMessage(WM_TOOL_ADD_ITEM, static_cast<WPARAM>(record.ToolId), loadNumber);
        }
    }
    toolpanel::SaveUserCollection(catalogue, userFileName);
    SendListToHost();
}

void CToolPanelDlg::SendListToHost()
{
    // The host reads the text when it handles the notification; it is kept
    // until the panel's own message, posted behind it to the same thread,
    // says the host has had it.
    const char* text = Brannock().KeepListText(Catalogue().BuildIdGameIdList());
    Brannock().PostToHost(NotifyUserTools, reinterpret_cast<LPARAM>(text));
    PostMessage(WM_TOOL_LIST_TEXT_SEEN);
}

void CToolPanelDlg::AddGridItem(int toolId)
{
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    const std::optional<toolpanel::ToolRecord> tool = catalogue.GetTool(toolId);
    if (!tool)
        return;
    if (toolId > 0) {
        m_grid.AddFileItem(tool->IconPath, tool->ZoneName, tool->ToolName, toolId, -1);
        return;
    }
    std::unique_ptr<Gdiplus::Bitmap> source;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadProgramIcon(tool->ExePath, source);
    if (image != nullptr) {
        m_grid.AddImageItem(image.get(), LoadPanelString(PanelString::LocalTool), tool->ToolName, toolId, -1);
        return;
    }
    image = LoadSkinImageFromResource(12040, "PNG");
    m_grid.AddImageItem(image.get(), LoadPanelString(PanelString::FileMissing), tool->ToolName, toolId, -1);
}

void CToolPanelDlg::AddItemAtFront(int toolId)
{
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    m_grid.AddFileItem(catalogue.GetToolIconPath(toolId), catalogue.GetToolZoneName(toolId), catalogue.GetToolName(toolId),
        toolId, 0);
    m_grid.SetItemMarks(toolId, 0, 1, 1, FALSE);
    SaveOrder();
}

void CToolPanelDlg::SaveOrder()
{
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    const int count = m_grid.GetItemCount();
    for (int i = 0; i < count; ++i)
        catalogue.SetToolGroupAndPosition(m_grid.GetItemId(i), m_group, i);
    toolpanel::SaveUserCollection(catalogue, Brannock().UserFileName());
}

// FIXME: the tool work (installs, runs) is not connected yet.
void CToolPanelDlg::StartInstall(int32_t, int)
{
}

void CToolPanelDlg::StartInstallAndRun(int32_t, int)
{
}

void CToolPanelDlg::OpenItem(int toolId, int zone)
{
    if (toolId == 0)
        return;
    if (zone == GridZoneName) {
        Brannock().PostToHost(NotifyShowToolDetails, toolId);
        return;
    }
}
