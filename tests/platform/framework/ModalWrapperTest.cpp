/*
 * Tests the framework's modal and shell wrappers by scripting the platform's automation hooks in
 * place of a user. A drag session drives a COleDropTarget, a menu watcher picks items from
 * CNewMenu popups, scripted answers feed CFileDialog and a message box watcher answers
 * AfxMessageBox. CFileDropTarget records each call as its name, key state and client point, and
 * collects the names in CF_HDROP data.
 */
#include "platform/framework/core/CWnd.h"
#include "platform/framework/dialogs/AfxMessageBox.h"
#include "platform/framework/dialogs/CFileDialog.h"
#include "platform/framework/dragdrop/COleDataObject.h"
#include "platform/framework/dragdrop/COleDropTarget.h"
#include "platform/framework/menus/CMenu.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dragdrop/Clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::window::MenuItems;

namespace {

// Records what the drop target's members saw, and accepts files.
class CFileDropTarget final : public COleDropTarget {
public:
    // One entry per call as "name keyState x,y", with " wrong window" inserted when the window
    // passed is not the registered one.
    std::vector<std::string> calls;
    std::vector<std::string> files;

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override
    {
        Record("enter", window, keyState, point);
        // Only file lists are accepted; any other data gets DROPEFFECT_NONE.
        return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override
    {
        Record("over", window, keyState, point);
        return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        // Key state is recorded as 0 because OnDrop is given none.
        Record("drop " + std::to_string(effect), window, 0, point);
        HGLOBAL block = data->GetGlobalData(CF_HDROP);
        if (!block)
            return FALSE;
        auto drop = static_cast<HDROP>(GlobalLock(block));
        // Index 0xFFFFFFFF asks DragQueryFile for the file count; each index below it is copied
        // into a 512-byte buffer.
        for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            char path[512] = {};
            DragQueryFile(drop, i, path, sizeof(path));
            files.push_back(path);
        }
        GlobalUnlock(block);
        GlobalFree(block);
        return TRUE;
    }
    void OnDragLeave(CWnd* window) override { Record("leave", window, 0, {}); }

private:
    void Record(const std::string& what, CWnd* window, DWORD keyState, CPoint point)
    {
        calls.push_back(what + (window && window->GetSafeHwnd() == m_hWnd ? "" : " wrong window") + " "
            + std::to_string(keyState) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
};

} // namespace

TEST(FrameworkDrop, MembersSeeClientPointsAndTheDroppedFiles)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 200, 100, 100, 100, nullptr, 0));
    CFileDropTarget target;
    ASSERT_TRUE(target.Register(&window));
    // A second registration of the same window is refused.
    EXPECT_FALSE(target.Register(&window));
    {
        platform::window::DragSession session(platform::window::MakeFileListData({ GBK("甲.exe"), "b.lnk" }));
        // The window sits at screen (200, 100), so (210, 120) arrives as client 10,20, with key
        // state 1.
        EXPECT_EQ(session.MoveTo({ 210, 120 }), DROPEFFECT_COPY);
        EXPECT_EQ(session.MoveTo({ 230, 140 }), DROPEFFECT_COPY);
        EXPECT_EQ(session.DropAt({ 230, 140 }), DROPEFFECT_COPY);
    }
    // Dropping where the last move ended adds no further over; the drop records effect 1, the copy
    // effect returned above.
    EXPECT_EQ(target.calls, (std::vector<std::string> { "enter 1 10,20", "over 1 30,40", "drop 1 0 30,40" }));
    EXPECT_EQ(target.files, (std::vector<std::string> { GBK("甲.exe"), "b.lnk" }));

    // Text is refused, and its drop becomes a leave.
    target.calls.clear();
    {
        platform::window::DragSession session(platform::window::MakeTextData("text"));
        EXPECT_EQ(session.MoveTo({ 210, 120 }), DROPEFFECT_NONE);
        EXPECT_EQ(session.DropAt({ 210, 120 }), DROPEFFECT_NONE);
    }
    EXPECT_EQ(target.calls, (std::vector<std::string> { "enter 1 10,20", "leave 0 0,0" }));
    target.Revoke();
    // Not registered any more, so Revoke removed the registration.
    EXPECT_EQ(RevokeDragDrop(window.GetSafeHwnd()), DRAGDROP_E_NOTREGISTERED);
    window.DestroyWindow();
}

TEST(FrameworkMenus, TheKitMenuCarriesItsItemsColoursAndCommands)
{
    EXPECT_EQ(CNewMenu::SetMenuDrawMode(8), 8u);
    // The second call reports 8, the mode in force before it, so the call returns the previous
    // mode.
    EXPECT_EQ(CNewMenu::SetMenuDrawMode(3), 8u);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    HMENU handle = nullptr;
    {
        CNewMenu menu;
        ASSERT_TRUE(menu.Attach(::CreatePopupMenu()));
        EXPECT_TRUE(menu.InsertODMenu(0, GBK("删除工具"), MF_BYPOSITION | MF_STRING, 32772, 0));
        EXPECT_TRUE(menu.InsertODMenu(1, GBK("卸载工具"), MF_BYPOSITION | MF_STRING | MF_GRAYED, 0, 0));
        // A bitmap the module does not have leaves the item without one.
        EXPECT_TRUE(menu.InsertODMenu(5, GBK("批量删除"), MF_BYPOSITION | MF_STRING, 32773, 12027));
        EXPECT_TRUE(menu.SetMenuColours({ 0xF7F0E1, 0xFFFFFF, 0xFEB151, 0xFEB151, 0xA7875C, 0xFFFFFF, 0xFFFFFF }));
        handle = menu.GetSafeHmenu();
        std::vector<platform::window::MenuItemInfo> items = MenuItems(handle);
        ASSERT_EQ(items.size(), 3u);
        // Position 5 is past the two existing items, and the item lands at the end, index 2.
        EXPECT_EQ(items[2].id, 32773u);
        EXPECT_EQ(items[2].bitmap, nullptr);
        EXPECT_TRUE(items[1].greyed);
        // Runs when the popup's window appears and picks 32773, which TPM_RETURNCMD makes
        // TrackPopupMenu return.
        platform::window::SetMenuWatcher([](HWND menuWindow) { platform::window::PickMenuItem(menuWindow, 32773); });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTBUTTON | TPM_RETURNCMD, 20, 20, &owner), 32773);
        platform::window::SetMenuWatcher(nullptr);
    }
    // The kit object destroys its menu.
    EXPECT_FALSE(IsMenu(handle));
    owner.DestroyWindow();
}

TEST(FrameworkMenus, TheSystemMenuThroughTheWindowObject)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, nullptr, 0));
    CMenu* system = window.GetSystemMenu(FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system, window.GetSystemMenu(FALSE));
    EXPECT_TRUE(system->AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(system->AppendMenu(MF_STRING, 0x10, GBK("关于 TravikInfo(&A)...")));
    EXPECT_EQ(MenuItems(system->GetSafeHmenu()).back().id, 0x10u);
    window.DestroyWindow();
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    // Without WS_SYSMENU there is no system menu, so nullptr comes back.
    EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr);
    plain.DestroyWindow();
}

TEST(FrameworkFileDialog, TheFilterOfBarsReachesTheDialogAndThePathComesBack)
{
    // Clearing leaves just the one scripted answer, used by the first dialog; the second finds
    // none and is cancelled with an empty path.
    platform::window::ClearFileDialogAnswers();
    std::string path = std::string("\\opt\\") + GBK("工具") + "\\run.exe";
    platform::window::ScriptFileDialogAnswer(path);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        GBK("可执行文件|*.exe|所有文件|*.*||"));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), path);
    EXPECT_EQ(std::string(dialog.GetFileName()), "run.exe");
    std::optional<platform::window::FileDialogRequest> request = platform::window::LastFileDialogRequest();
    ASSERT_TRUE(request);
    // The dialog receives the filter with its trailing double bar removed.
    EXPECT_EQ(request->filter, std::string(GBK("可执行文件|*.exe|所有文件|*.*")));
    CFileDialog cancelled(TRUE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(cancelled.GetPathName()), "");
}

TEST(FrameworkMessageBox, AfxMessageBoxShowsTheTextAndGivesTheAnswer)
{
    std::string seen;
    platform::window::SetMessageBoxWatcher([&](HWND box) {
        seen = platform::window::MessageBoxText(box);
        platform::window::AnswerMessageBox(box, IDCANCEL);
    });
    EXPECT_EQ(AfxMessageBox(GBK("正在下载，确定退出吗？"), MB_OKCANCEL), IDCANCEL);
    // Cleared so later message boxes are not answered by this callback.
    platform::window::SetMessageBoxWatcher(nullptr);
    EXPECT_EQ(seen, GBK("正在下载，确定退出吗？"));
}
