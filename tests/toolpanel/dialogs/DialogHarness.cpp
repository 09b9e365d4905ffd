/*
 * Runs the tool panel's dialogs under test on the test's own thread. A hidden 10×10 popup stands
 * in for the panel. When a dialog reports that it has opened, the harness posts that window a
 * private message, so the script set by WhenOpened runs from inside the dialog's modal loop. The
 * catalogue is built on the module folder fixture, counters record list sends and clears, and
 * worker threads are kept until they are joined. Each input helper injects a click or key and then
 * pumps the queue until idle, so a script sees a click's effect before its next step.
 */
#include "tests/toolpanel/dialogs/DialogHarness.h"

#include "platform/base/CodePage.h"
#include "platform/framework/controls/ControlWrappers.h"
#include "platform/files/ProfileApi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace automation = platform::window::automation;

namespace {

constexpr UINT kRunScript = WM_APP + 77;
// The tool lists' rows.
constexpr int kRowHeight = 18;

POINT ScreenPoint(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

} // namespace

// m_module is declared before m_catalogue, so the folder exists when the catalogue is built from
// it; reordering those members would break that.
DialogHarness::DialogHarness()
    : m_catalogue(m_module.Folder())
{
    m_panel = MakeWindow(WS_POPUP, RECT { 0, 0, 10, 10 }, nullptr, 0,
        [this](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
            handled = message == kRunScript;
            if (!handled)
                return 0;
            // std::exchange empties m_script before calling it, so a script runs once, for one
            // dialog, and the next dialog needs a new WhenOpened.
            if (auto script = std::exchange(m_script, nullptr))
                script(m_opened);
            return 0;
        });
}

// Workers are joined first, so no worker thread is still running while the panel window and the
// members are torn down.
DialogHarness::~DialogHarness()
{
    JoinWorkers();
    DestroyWindow(m_panel);
    ClearSeen();
}

void DialogHarness::ClearList()
{
    m_catalogue.ClearCatalogue();
    ++m_listsCleared;
}

void DialogHarness::JoinWorkers()
{
    // join blocks until each worker ends; clearing afterwards lets new workers be started and
    // joined again.
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void DialogHarness::NotifyDialogOpened(HWND dialog)
{
    m_opened = dialog;
    // The script runs from the modal loop, after the dialog's initialisation.
    PostMessage(m_panel, kRunScript, 0, 0);
}

void DialogHarness::AddTool(int32_t id, const std::string& utf8Name, int32_t group, int32_t upgradeKind)
{
    toolpanel::ToolRecord tool;
    tool.ToolId = id;
    tool.ToolName = toolpanel::testing::Gbk(utf8Name);
    tool.Group = group;
    tool.UpgradeKind = upgradeKind;
    tool.State = toolpanel::ToolState::Installed;
    // Position is the count before insertion, so tools keep the order of the AddTool calls: the
    // first gets 0, the second 1.
    tool.Position = static_cast<int32_t>(m_catalogue.Count());
    m_catalogue.InsertTool(tool);
}

void DialogHarness::UseSkin(int index)
{
    CString value;
    value.Format("%d", index);
    // The index is written even for 0; only a nonzero index also gets images.
    WritePrivateProfileString("SkinSet", "SkinIndex", value, m_module.Folder() + "SetConfig.ini");
    if (index == 0)
        return;
    const std::filesystem::path sample = std::filesystem::path(TRAVIK_SOURCE_DIR) / "skin/images/sample_skin/General";
    // For index 3 this is traviktools/Skin/Skin3/General under the module folder.
    const std::filesystem::path target =
        m_module.Native("traviktools/Skin/Skin" + std::to_string(index) + "/General");
    std::filesystem::create_directories(target);
    // overwrite_existing lets a test use the same index twice.
    for (const char* file : { "PopupBoxBk.png", "BoxBtn_S.png", "Close_Normal.png" })
        std::filesystem::copy_file(sample / file, target / file, std::filesystem::copy_options::overwrite_existing);
}

void DialogHarness::ClickAt(HWND window, POINT client)
{
    automation::Click(ScreenPoint(window, client));
    automation::PumpUntilIdle();
}

void DialogHarness::ClickItem(HWND dialog, int controlId)
{
    automation::Click(automation::CentreOf(GetDlgItem(dialog, controlId)));
    automation::PumpUntilIdle();
}

std::vector<DialogHarness::ToolRow> DialogHarness::ToolRows(HWND tree)
{
    const CTreeCtrl* control = static_cast<CTreeCtrl*>(CWnd::FromHandle(tree));
    std::vector<ToolRow> rows;
    // Only top-level items are walked, the root and then its siblings; children of a row are not
    // listed.
    for (HTREEITEM item = control->GetRootItem(); item; item = control->GetNextSiblingItem(item))
        rows.push_back({ static_cast<int32_t>(control->GetItemData(item)), control->GetItemText(item).GetString(),
            control->GetCheck(item) != FALSE });
    return rows;
}

void DialogHarness::ClickRowBox(HWND tree, int row)
{
    // Row 2 is clicked at y = 2 × 18 + 9 = 45, the middle of that row; x 8 falls on the check box,
    // while ClickRowText's x 40 falls on the text.
    ClickAt(tree, { 8, row * kRowHeight + kRowHeight / 2 });
}

void DialogHarness::ClickRowText(HWND tree, int row)
{
    ClickAt(tree, { 40, row * kRowHeight + kRowHeight / 2 });
}

void DialogHarness::TapKey(UINT virtualKey)
{
    automation::TapKey(virtualKey);
    automation::PumpUntilIdle();
}

bool DialogHarness::Screenshot(HWND dialog, const std::string& name)
{
    // Pending paints run first, so the capture shows the dialog as drawn.
    automation::PumpUntilIdle();
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    const std::filesystem::path path = folder / (name + ".png");
    RECT area {};
    GetWindowRect(dialog, &area);
    // A margin shows the rounded corners against what lies behind.
    area = { area.left - 20, area.top - 20, area.right + 20, area.bottom + 20 };
    // Any status other than Ok counts as not written, and so does a file of 1000 bytes or less;
    // file_size is only reached when the status is Ok.
    const bool written = automation::WriteScreenAreaPng(area, path.string()) == automation::ShotStatus::Ok
        && std::filesystem::file_size(path) > 1000;
    if (!keep)
        std::filesystem::remove(path);
    return written;
}

} // namespace testsupport
