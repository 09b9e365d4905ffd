// The panel's grid items and what the host hears of them.

#include "toolpanel/panel/ToolPanelDlg.h"

#include "skin/painter/SkinImageLoad.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/panel/PanelStrings.h"
#include "toolpanel/panel/ProgramIcon.h"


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
