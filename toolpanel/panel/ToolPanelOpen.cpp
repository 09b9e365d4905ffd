// What a click on an item of the panel does: details, cancel or resume a
// download, install, upgrade or run the tool.

#include "toolpanel/panel/ToolPanelDlg.h"

#include "net/helpers/GlimmickBox.h"
#include "platform/files/ProfileApi.h"
#include "toolpanel/PanelMessages.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/panel/BrannockApp.h"
#include "toolpanel/panel/BrannockExports.h"
#include "toolpanel/panel/PanelStrings.h"

namespace {

// The upgrade prompts' boxes.
constexpr int kPromptWidth = 280;
// The optional prompt is taller; it alone asks ShowGlimmickBoxWithCheck for a check box (the 1
// passed as its check argument).
constexpr int kOptionalPromptHeight = 170;
constexpr int kForcedPromptHeight = 140;
// The pressed button of a box: 1 is 升级.
constexpr int kUpgradeButton = 1;

} // namespace

void CToolPanelDlg::StartInstall(int32_t toolId, int installMode)
{
    m_work->StartInstall(toolId, installMode);
}

void CToolPanelDlg::StartInstallAndRun(int32_t toolId, int installMode)
{
    m_work->StartInstallAndRun(toolId, installMode);
}

// The name zone shows details at the host, and other zones except the item zone are ignored. The
// item zone acts by state: it cancels a download, resumes a stopped one, installs a tool that is
// not installed, prompts for a pending upgrade, and otherwise runs the tool.
void CToolPanelDlg::OpenItem(int toolId, int zone)
{
    if (toolId == 0)
        return;
    if (zone == GridZoneName) {
        Brannock().PostToHost(NotifyShowToolDetails, toolId);
        return;
    }
    if (zone != GridZoneItem)
        return;
    toolpanel::ToolCatalogue& catalogue = Catalogue();
    const int32_t state = catalogue.GetCatalogueToolState(toolId);
    if (state == toolpanel::ToolState::Downloading) {
        m_work->CancelToolDownload(toolId);
        // The posted Redraw makes the grid repaint the item after its state changed.
        PostMessage(WM_TOOL_ITEM_STATE, toolpanel::ItemStateCode::Redraw, toolId);
        return;
    }
    if (state == toolpanel::ToolState::Stopped) {
        // The download goes on from its partial file.
        m_grid.SetItemPaused(0, toolId, 0, FALSE);
        PostMessage(WM_TOOL_ITEM_STATE, toolpanel::ItemStateCode::Redraw, toolId);
        m_work->StartInstallAndRun(toolId, toolpanel::InstallMode::Panel);
        return;
    }
    if (!catalogue.IsToolInstalled(toolId)) {
        // A local program whose file is gone has nothing to install.
        if (toolId > 0)
            m_work->StartInstallAndRun(toolId, toolpanel::InstallMode::Panel);
        return;
    }
    const int32_t upgradeKind = catalogue.GetToolUpgradeKind(toolId);
    if (upgradeKind == toolpanel::UpgradeKind::Optional || upgradeKind == toolpanel::UpgradeKind::Forced) {
        PromptForUpgrade(toolId, upgradeKind);
        return;
    }
    m_work->StartRun(toolId);
}

void CToolPanelDlg::PromptForUpgrade(int toolId, int upgradeKind)
{
    const CString settings = Brannock().ModuleFolder() + "SetConfig.ini";
    const bool optional = upgradeKind == toolpanel::UpgradeKind::Optional;
    // With the optional prompt switched off, the stored earlier choice decides:
    // ToolUpgradeUserSelect 1 runs the old version, and 0 upgrades. Forced upgrades always prompt.
    if (optional && ::GetPrivateProfileInt("RoutineSet", "ToolUpgradePrompt", 1, settings) == 0) {
        if (::GetPrivateProfileInt("RoutineSet", "ToolUpgradeUserSelect", 0, settings) != 0)
            m_work->StartRun(toolId);
        else
            m_work->StartInstallAndRun(toolId, toolpanel::InstallMode::Panel);
        return;
    }
    const CString spec = LoadPanelString(optional ? PanelString::OptionalUpgradePrompt : PanelString::ForcedUpgradePrompt);
    const int answer = ShowGlimmickBoxWithCheck(Brannock().ModuleFolder(), spec, kPromptWidth,
        optional ? kOptionalPromptHeight : kForcedPromptHeight, optional ? 1 : 0, 0, 0);
    // The pressed button is in the high 16 bits and the check state in the low 16. For example,
    // 0x10001 means upgrade with the box checked, so ToolUpgradePrompt becomes 0 and the prompt
    // stops.
    const int button = answer >> 16;
    // The forced prompt has no check box, so it has nothing to remember.
    if (optional)
        ::WritePrivateProfileString("RoutineSet", "ToolUpgradePrompt", (answer & 0xFFFF) == 0 ? "1" : "0", settings);
    // On the forced prompt, any other button neither upgrades nor runs the tool.
    if (button == kUpgradeButton) {
        if (optional)
            ::WritePrivateProfileString("RoutineSet", "ToolUpgradeUserSelect", "0", settings);
        m_work->StartInstallAndRun(toolId, toolpanel::InstallMode::Panel);
    } else if (optional) {
        ::WritePrivateProfileString("RoutineSet", "ToolUpgradeUserSelect", "1", settings);
        m_work->StartRun(toolId);
    }
}
