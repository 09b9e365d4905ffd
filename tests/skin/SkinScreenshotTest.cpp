// A dialog dressed as the updater dresses its window, written from the
// screen composition (so its rounded corners show the screen behind) as the
// picture of the skin controls in docs/screenshots.

#include "tests/skin/SkinTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/CommonControls.h"
#include "platform/window/input/Input.h"
#include "skin/controls/Hyperlink.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// The dialog template id, passed to both the base constructor and Create.
constexpr UINT kUpdaterLook = 202;

// The updater's window as its dialog dresses it: the skin of its built-in
// images, the caption and notice texts, the buttons with their captions as
// state texts, the link, and the state of a download under way in the
// optional mode (the finish and quit buttons hidden, the skip button
// reading "取消").
class UpdaterLookDialog : public CSkinDialog {
public:
    // This only configures the object: the corners, the caption text, the notice text and the
    // caption height. No window exists until Open calls Create.
    UpdaterLookDialog()
        : CSkinDialog(kUpdaterLook, nullptr)
    {
        SetRoundCorners(7, 7, 5, 5);
        AddText(GBK("升级提示"), GBK("宋体"), 0xFFFFF7EE, 28, 8, 10, TRUE);
        InsertText(testsupport::SongText(GBK("已检测到新版本，点击下面的“升级”按钮开始升级。"), 8, 39, 0, 15));
        SetCaptionHeight(30);
    }

    // The order matters. Create runs OnInitDialog, which subclasses the items that LoadSkin and
    // LayoutControls then use. Resizing first gives LayoutControls the final client area.
    // ShowDownloading then overrides captions set by the layout, and PumpUntilIdle lets the paints
    // finish before the test reads pixels.
    bool Open()
    {
        if (!Create(kUpdaterLook, nullptr))
            return false;
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 120, 90, 300, 320, 0);
        LoadSkin();
        LayoutControls();
        ShowDownloading();
        ShowWindow(SW_SHOW);
        automation::PumpUntilIdle();
        return true;
    }

    CSkinButtonEx m_close;
    CSkinButtonEx m_upgrade;
    CSkinButtonEx m_skip;
    CSkinButtonEx m_quit;
    CSkinButtonEx m_finish;
    CHyperlink m_link;

protected:
    // The base runs first. Then each skin control is attached to its template item by control id.
    BOOL OnInitDialog() override
    {
        CSkinDialog::OnInitDialog();
        m_close.SubclassDlgItem(1004, this);
        m_upgrade.SubclassDlgItem(1000, this);
        m_skip.SubclassDlgItem(1003, this);
        m_quit.SubclassDlgItem(1001, this);
        m_finish.SubclassDlgItem(1002, this);
        m_link.SubclassDlgItem(1013, this);
        return TRUE;
    }

    // Each of the five buttons receives the DC the dialog paints into. The link is left out.
    void DrawOverlay(CDC* dc) override
    {
        for (CSkinButtonEx* button : Buttons())
            button->SetParentBackground(dc);
    }

    // For buttons and statics, the transparent mode and null brush leave the dialog's painted skin
    // behind them. The message map routes WM_CTLCOLOR here.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
    {
        if (ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC) {
            dc->SetBkMode(TRANSPARENT);
            return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
        return CSkinDialog::OnCtlColor(dc, window, ctlColor);
    }

private:
    std::vector<CSkinButtonEx*> Buttons() { return { &m_close, &m_upgrade, &m_skip, &m_quit, &m_finish }; }

    // Images come from resources of type "PNG". The close button gets one image per state, and the
    // four text buttons share resource 134 with identical arguments.
    void LoadSkin()
    {
        const CString png("PNG");
        AddPieceFromResource(133, png, 31, TRUE, RECT { 0, 0, 0, 0 }, 0);
        AddImageRect(139, png, RECT { 2, 30, -3, 0 }, FALSE, FALSE, 0, 0);
        AddImageRect(137, png, RECT { 10, 60, -50, 0 }, FALSE, FALSE, 0, 0);
        AddImageRect(137, png, RECT { 10, 210, -50, 0 }, FALSE, FALSE, 0, 0);
        AddImage(136, png, 5, 0, 0);
        m_close.SetNormalImageFromResource(132, png, TRUE, FALSE);
        m_close.SetHoverImageFromResource(131, png);
        m_close.SetPressedImageFromResource(130, png);
        m_close.SetDisabledImageFromResource(129, png);
        for (CSkinButtonEx* button : { &m_upgrade, &m_skip, &m_quit, &m_finish })
            button->SetImageFromResource(134, png, 4, TRUE, FALSE, FALSE, 0, -1);
    }

    // One text element fills the button's client rectangle, centred both ways, for all four
    // states. Clearing the window text leaves the state texts as the only caption.
    void SetCaption(CSkinButtonEx& button, const CString& caption)
    {
        RECT rect {};
        button.GetClientRect(&rect);
        SkinTextElement text = testsupport::SongText(caption, 0, 0, float(rect.right), float(rect.bottom),
            SkinAlignMiddle | SkinAlignCenter);
        button.SetStateTextGroups({ text }, { text }, { text }, { text });
        button.SetWindowText("");
    }

    // The close button sits flush at the top right. Skip, quit and finish share one spot, 25 px
    // from the right and 5 px above the bottom. With button width w, upgrade's right edge is at
    // right - w - 40, leaving a 15 px gap before that spot.
    void LayoutControls()
    {
        RECT client {};
        GetClientRect(&client);
        const auto sizeOf = [](CWnd& control) {
            RECT rect {};
            control.GetWindowRect(&rect);
            return SIZE { rect.right - rect.left, rect.bottom - rect.top };
        };
        const SIZE close = sizeOf(m_close);
        m_close.SetWindowPos(nullptr, client.right - close.cx, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // All the bottom buttons are placed using m_skip's size.
        const SIZE button = sizeOf(m_skip);
        for (CSkinButtonEx* bottom : { &m_skip, &m_quit, &m_finish })
            bottom->SetWindowPos(nullptr, client.right - button.cx - 25, client.bottom - button.cy - 5, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER);
        m_upgrade.SetWindowPos(nullptr, client.right - 2 * button.cx - 40, client.bottom - button.cy - 5, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER);
        // Each caption is read from the template's text for its item and turned into state texts.
        for (CSkinButtonEx* bottom : { &m_upgrade, &m_skip, &m_quit, &m_finish }) {
            CString caption;
            bottom->GetWindowText(caption);
            SetCaption(*bottom, caption);
        }
        m_close.SetWindowText("");
        m_link.SetUnderline(TRUE, TRUE);
        m_link.SetColors(0xFF0000, 0xFF0000, 0xFF0000);
        m_link.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
        m_link.SetUrl("http://127.0.0.1/");
        ::SetWindowPos(GetDlgItem(1005)->GetSafeHwnd(), nullptr, 10, 65, client.right - 20, 141, SWP_NOZORDER);
    }

    // The optional mode while the modules download.
    void ShowDownloading()
    {
        // With finish and quit hidden, skip shows alone at the shared spot.
        m_finish.ShowWindow(SW_HIDE);
        m_quit.ShowWindow(SW_HIDE);
        GetDlgItem(1005)->SetWindowText(
            GBK("Travik 3.2 更新内容：\r\n1. 工具列表的保存更可靠\r\n2. 下载中断后从断点继续\r\n"
                "3. 界面文字更清晰\r\n4. 修正了若干已知问题"));
        GetDlgItem(1011)->SetWindowText(GBK("正在更新：1536 KB/4096 KB"));
        ::SendMessage(GetDlgItem(1008)->GetSafeHwnd(), PBM_SETPOS, 37, 0);
        m_upgrade.EnableWindow(FALSE);
        // This must follow LayoutControls, whose caption loop would otherwise replace it with the
        // template text.
        SetCaption(m_skip, GBK("取消"));
        // Invalidate(TRUE) repaints the whole dialog with the new texts, progress and button
        // states.
        Invalidate(TRUE);
    }

    DECLARE_MESSAGE_MAP()
};

// The only handler added to the base's map is WM_CTLCOLOR, which goes to OnCtlColor.
BEGIN_MESSAGE_MAP(UpdaterLookDialog, CSkinDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

} // namespace

TEST(SkinScreenshot, DialogDressedAsTheUpdaterDressesIt)
{
    UpdaterLookDialog dialog;
    ASSERT_TRUE(dialog.Open());
    RECT window {};
    dialog.GetWindowRect(&window);
    ASSERT_EQ(window.right - window.left, 300);

    // The rounded corners show the screen, the caption band its skin.
    EXPECT_FALSE(testsupport::RegionHas(dialog, 0, 0));
    EXPECT_TRUE(testsupport::RegionHas(dialog, 150, 100));
    // Different pixels at caption height and in the body show that the caption band's skin was
    // painted.
    EXPECT_NE(automation::PixelAt(dialog, { 150, 12 }), automation::PixelAt(dialog, { 150, 100 }));

    // When the variable is set, the picture is kept in that folder. Otherwise it goes to the
    // temporary folder and is removed after the size check.
    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    const std::filesystem::path path = folder / "skin_dialog.png";
    // The 10 px margin puts the screen around the rounded corners into the picture.
    RECT area { window.left - 10, window.top - 10, window.right + 10, window.bottom + 10 };
    EXPECT_EQ(automation::WriteScreenAreaPng(area, path.string()), automation::ShotStatus::Ok);
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    if (!keep)
        std::filesystem::remove(path);
    dialog.DestroyWindow();
    // Pumping after DestroyWindow handles the destruction messages while the dialog object still
    // exists.
    automation::PumpUntilIdle();
}
