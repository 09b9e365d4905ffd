#include "tests/skin/SkinTestDialog.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// A dialog dressed in the updater's skin: background, top bar, logo, a
// title and a link in Chinese, a strip button with state texts, the close
// button of separate images and the check and radio buttons in plain text.
void DressInTheUpdaterSkin(TestDialog& dialog)
{
    dialog.SetCaptionHeight(24);
    dialog.SetRoundCorners(8, 8, 8, 8);
    dialog.AddPieceFromResource(10, CString("PNG"), -1, TRUE, RECT { 0, 0, 0, 0 }, 1, 0);
    dialog.AddPieceFromResource(11, CString("PNG"), -1, FALSE, RECT { 0, 0, 300, 24 }, 1, 0);
    dialog.AddImage(17, CString("PNG"), 6, 30, 0);
    // "Module update"
    dialog.AddText(CString("\xC4\xA3\xBF\xE9\xB8\xFC\xD0\xC2"), CString("\xCB\xCE\xCC\xE5"), 0xFFFFFFFF, 8, 4, 10, TRUE);
}

void DressTheControls(TestDialog& dialog)
{
    dialog.m_go.SetImageFromResource(12, CString("PNG"), 4, TRUE, FALSE, FALSE, 0, -1);
    SkinTextElement text;
    text.text = CString("\xC9\xFD\xBC\xB6"); // "Upgrade"
    text.fontFace = CString("\xCB\xCE\xCC\xE5");
    text.size = 9;
    text.colour = 0xFF203040;
    text.width = 66;
    text.height = 23;
    text.alignment = SkinAlignMiddle | SkinAlignCenter;
    dialog.m_go.SetStateTexts(text, text, text, text);
    dialog.m_flash.SetImagesFromResources(13, 14, 15, 16, CString("PNG"), TRUE, TRUE);
    dialog.m_flash.SetToolTipText(CString("\xB9\xD8\xB1\xD5")); // "Close"
    dialog.m_link.SetColors(RGB(0, 80, 200), RGB(230, 90, 0), RGB(160, 0, 0));
    dialog.m_link.SetHoverCursor(LoadCursor(nullptr, IDC_HAND));
    dialog.m_link.SetUrl(CString("http://127.0.0.1/"));
    dialog.m_radios[0].SendMessage(BM_SETCHECK, BST_CHECKED);
    dialog.m_check.SendMessage(BM_SETCHECK, BST_CHECKED);
}

} // namespace

TEST(SkinScreenshot, SkinnedDialogWithButtonsALinkAndChineseText)
{
    TestDialog dialog(kSkinnedDialog);
    DressInTheUpdaterSkin(dialog);
    ASSERT_TRUE(dialog.Open());
    DressTheControls(dialog);
    dialog.Invalidate(TRUE);
    automation::PumpUntilIdle();
    // Hover the link so that the screenshot shows its underlined look.
    automation::MoveMouse(automation::CentreOf(dialog.m_link));
    automation::PumpUntilIdle();

    // The rounded corner shows the screen, the bar and the button their skin.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(dialog, region), 0);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    DeleteObject(region);
    EXPECT_NE(automation::PixelAt(dialog, { 150, 12 }), automation::PixelAt(dialog, { 150, 100 }));

    const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
    const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    const std::filesystem::path path = folder / "skin_dialog.png";
    EXPECT_EQ(automation::WriteWindowPng(dialog, path.string()), automation::ShotStatus::Ok);
    EXPECT_GT(std::filesystem::file_size(path), 500u);
    if (!keep)
        std::filesystem::remove(path);
    dialog.DestroyWindow();
    automation::PumpUntilIdle();
}
