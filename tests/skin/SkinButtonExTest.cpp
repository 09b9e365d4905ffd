/*
 * Drives a skinned dialog's image buttons with simulated mouse and keyboard input, then checks the
 * results by reading back pixel colours and logged messages. The fixture opens the dialog and
 * loads a four-frame strip into the go button. It routes the button's clicks to kClickMessage and
 * then clears the log, so each test counts only the messages it causes. Frames are told apart by
 * the solid colour at pixel (1,1), so every input step has to be pumped to idle before the face is
 * read. Flash tests also wait on a worker thread's frame messages to the parent through PumpUntil.
 */
#include "tests/skin/SkinTestDialog.h"
#include "tests/skin/SkinTestSupport.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/CommonControls.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "skin/controls/SkinMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Solid frame colours as PixelAt returns them, in ARGB with full alpha. The tests read red as the
// normal frame, green as hover, blue as pressed, yellow as disabled and magenta as the flash frame
// of the five-frame strip.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;

class SkinButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Open());
        // With four frames, the strip's one-frame slice gives the 10 x 8 face that
        // StripFrameFollowsTheState measures, because the button is sized to a single frame.
        m_dialog.m_go.SetImageFromResource(kStrip4, CString("PNG"), 4, TRUE, FALSE, FALSE, 0, -1);
        m_dialog.m_go.SetClickMessage(kClickMessage);
        // The frames are probed by colour; the template's caption would
        // cover the 10 x 8 face.
        m_dialog.m_go.SetWindowText("");
        m_dialog.Invalidate(TRUE);
        automation::PumpUntilIdle();
        // Opening and repainting may log messages; clearing after the pump makes Clicks() start at
        // zero in every test.
        m_dialog.ClearReceived();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        automation::PumpUntilIdle();
    }

    std::uint32_t FaceOf(CWnd& button)
    {
        // The pump lets pending repaints finish first; without it the sample could show the
        // previous frame.
        automation::PumpUntilIdle();
        return automation::PixelAt(button, { 1, 1 });
    }
    POINT Centre(CWnd& button) { return automation::CentreOf(button); }
    size_t Clicks() { return m_dialog.ReceivedOf(kClickMessage).size(); }
    // A point inside the dialog but well clear of the small button, converted to screen
    // coordinates, so moving there ends hover without leaving the dialog.
    POINT Away() { return ScreenOf(m_dialog, { 250, 20 }); }

    TestDialog m_dialog { kSkinnedDialog };
};

} // namespace

// Each input step changes the frame: normal shows red, hover green and pressed blue, and disabling
// switches to the yellow frame.
TEST_F(SkinButton, StripFrameFollowsTheState)
{
    RECT rect {};
    m_dialog.m_go.GetWindowRect(&rect);
    EXPECT_EQ(rect.right - rect.left, 10);
    EXPECT_EQ(rect.bottom - rect.top, 8);
    EXPECT_EQ(FaceOf(m_dialog.m_go), kRed);
    automation::MoveMouse(Centre(m_dialog.m_go));
    EXPECT_EQ(FaceOf(m_dialog.m_go), kGreen);
    automation::PressMouse(Centre(m_dialog.m_go));
    EXPECT_EQ(FaceOf(m_dialog.m_go), kBlue);
    automation::ReleaseMouse(Centre(m_dialog.m_go));
    automation::MoveMouse(Away());
    // Focused after the click: frame 0.
    EXPECT_EQ(FaceOf(m_dialog.m_go), kRed);
    m_dialog.m_go.EnableWindow(FALSE);
    EXPECT_EQ(FaceOf(m_dialog.m_go), kYellow);
}

// The three modes differ only in which step posts the click. Each row gives the running total
// expected after hover, after press and after release, so "on press" reads 0, 1, 1.
TEST_F(SkinButton, ClickModes)
{
    struct Case {
        const char* name;
        int mode;
        size_t afterHover;
        size_t afterPress;
        size_t afterRelease;
    };
    const Case cases[] = {
        { "on press", SkinClickOnPress, 0, 1, 1 },
        { "on release", SkinClickOnRelease, 0, 0, 1 },
        { "on hover", SkinClickOnHover, 1, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving away and clearing before each case resets hover and the log, so the hover step is
        // a fresh entry and the counts start from zero.
        automation::MoveMouse(Away());
        automation::PumpUntilIdle();
        m_dialog.ClearReceived();
        m_dialog.m_go.SetClickMode(c.mode);
        automation::MoveMouse(Centre(m_dialog.m_go));
        automation::PumpUntilIdle();
        EXPECT_EQ(Clicks(), c.afterHover);
        automation::PressMouse(Centre(m_dialog.m_go));
        automation::PumpUntilIdle();
        EXPECT_EQ(Clicks(), c.afterPress);
        automation::ReleaseMouse(Centre(m_dialog.m_go));
        automation::PumpUntilIdle();
        EXPECT_EQ(Clicks(), c.afterRelease);
    }
}

// A click needs both halves on the button: pressing on it and releasing outside posts nothing, and
// neither does pressing outside and releasing on it.
TEST_F(SkinButton, ReleaseOutsideIsNoClick)
{
    automation::PressMouse(Centre(m_dialog.m_go));
    automation::MoveMouse(Away());
    automation::ReleaseMouse(Away());
    automation::PumpUntilIdle();
    EXPECT_EQ(Clicks(), 0u);
    // A release without a press on the button is none either.
    automation::PressMouse(Away());
    automation::MoveMouse(Centre(m_dialog.m_go));
    automation::ReleaseMouse(Centre(m_dialog.m_go));
    automation::PumpUntilIdle();
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(SkinButton, CheckBoxTogglesByClickAndSpace)
{
    CSkinButtonEx& check = m_dialog.m_check;
    // The check box toggles itself: a click sets BST_CHECKED, and space later clears it.
    EXPECT_EQ(check.ButtonType(), SkinButtonAutoCheck);
    automation::Click(Centre(check));
    automation::PumpUntilIdle();
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), BST_CHECKED);
    // Space reaches the check box once the dialog stops swallowing it.
    m_dialog.SetSwallowKeys(FALSE, TRUE, FALSE, TRUE);
    check.SetFocus();
    automation::TapKey(VK_SPACE);
    automation::PumpUntilIdle();
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), BST_UNCHECKED);
    // A push button never stays checked.
    m_dialog.m_go.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(m_dialog.m_go.SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(SkinButton, CheckingARadioUnchecksTheOthersOfItsGroup)
{
    CSkinButtonEx* radios = m_dialog.m_radios;
    // Checking radios[1] by click must clear radios[0] and leave radios[2] unchecked. The check
    // box sits outside the group and stays as it was.
    radios[0].SendMessage(BM_SETCHECK, BST_CHECKED);
    automation::PumpUntilIdle();
    automation::Click(Centre(radios[1]));
    automation::PumpUntilIdle();
    EXPECT_EQ(radios[0].SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(radios[1].SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(radios[2].SendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(m_dialog.m_check.SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(SkinButton, AHiddenCheckedRadioStillEndsItsWalk)
{
    CSkinButtonEx* radios = m_dialog.m_radios;
    // A hidden radio still takes part in its group: checking the hidden radios[0] clears the
    // visible radios[1].
    radios[1].SendMessage(BM_SETCHECK, BST_CHECKED);
    automation::PumpUntilIdle();
    radios[0].ShowWindow(SW_HIDE);
    radios[0].SendMessage(BM_SETCHECK, BST_CHECKED);
    automation::PumpUntilIdle();
    EXPECT_EQ(radios[0].SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(radios[1].SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(SkinButton, ToolTipIsMadeOnceAndTakesNewTexts)
{
    m_dialog.m_go.SetToolTipColors(RGB(1, 2, 3), RGB(4, 5, 6));
    // Setting colours alone does not create the tip window; the first text creates it.
    EXPECT_EQ(m_dialog.m_go.ToolTipWindow(), nullptr);
    m_dialog.m_go.SetToolTipText(CString("\xB9\xD8\xB1\xD5"));
    HWND tip = m_dialog.m_go.ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    // A second text reuses the same window, and the tip still holds exactly one tool.
    m_dialog.m_go.SetToolTipText(CString("close"));
    EXPECT_EQ(m_dialog.m_go.ToolTipWindow(), tip);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_NE(SendMessage(tip, TTM_GETTIPTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
    // Hovering so that the tip can show leaves its window alive.
    automation::MoveMouse(Centre(m_dialog.m_go));
    automation::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(tip));
}

TEST_F(SkinButton, ImageSettersKeepWhatTheyCannotReplace)
{
    CSkinButtonEx& go = m_dialog.m_go;
    // The file cannot load, so the button keeps the strip it had and still shows the red frame.
    go.SetImageFromFile(CString("\\no\\such\\strip.png"), 4, TRUE, FALSE, FALSE, 0, -1);
    EXPECT_EQ(FaceOf(go), kRed);

    // A bitmap of 3 frames, 100 x 20: frames of 33 x 20; the caller's image
    // may go at once.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(100, 20);
    go.SetImageFromBitmap(bitmap.get(), 3, TRUE, FALSE, FALSE, 0, -1);
    bitmap.reset();
    RECT rect {};
    go.GetWindowRect(&rect);
    // Each frame is 100 / 3 = 33 pixels wide after integer division, and the height is the
    // bitmap's full 20.
    EXPECT_EQ(rect.right - rect.left, 33);
    EXPECT_EQ(rect.bottom - rect.top, 20);

    // A frame count of 0 counts as one frame.
    go.SetImageFromResource(kStrip4, CString("PNG"), 0, TRUE, FALSE, FALSE, 0, -1);
    go.GetWindowRect(&rect);
    // With a count of 0 the whole 40-pixel strip becomes one frame, so the button is 40 wide.
    EXPECT_EQ(rect.right - rect.left, 40);

    // Separate images: all four files or none.
    go.SetImagesFromFiles(CString("\\no\\such\\a.png"), CString("\\no\\such\\b.png"), CString("\\no\\such\\c.png"),
        CString("\\no\\such\\d.png"), TRUE, FALSE);
    go.GetWindowRect(&rect);
    // None of the four files exists, so the size stays at the 40 pixels of the previous image.
    EXPECT_EQ(rect.right - rect.left, 40);
}

TEST_F(SkinButton, MissingImagesDrawNothingAndNeverCrash)
{
    CSkinButtonEx& go = m_dialog.m_go;
    // A resource id that is not present, an id of 0 and empty state texts together leave nothing
    // to draw. A full hover, press and release cycle must still leave the window intact.
    go.SetImageFromResource(9999, CString("PNG"), 4, TRUE, TRUE, FALSE, 0, -1);
    go.SetNormalImageFromResource(0, CString("PNG"), TRUE, TRUE);
    go.SetStateTexts({}, {}, {}, {});
    go.Invalidate();
    automation::MoveMouse(Centre(go));
    automation::PressMouse(Centre(go));
    automation::ReleaseMouse(Centre(go));
    automation::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(go));
}

TEST_F(SkinButton, FlashShowsItsFramesToTheParentAndPauses)
{
    CSkinButtonEx& flash = m_dialog.m_flash;
    // The sixth argument is the flash flag, which is TRUE here. In FlashWithoutItsFlagDoesNothing
    // the same call with FALSE leaves the state at SkinFlashNever.
    flash.SetImageFromResource(kStrip5, CString("PNG"), 5, TRUE, FALSE, TRUE, 0, 0);
    flash.StartFlash();
    // PumpUntil waits for the worker to reach the paused state. The idle pump after it lets the
    // frames it posted land in the log.
    ASSERT_TRUE(PumpUntil([&] { return flash.FlashState() == SkinFlashPaused; }));
    automation::PumpUntilIdle();
    std::vector<LPARAM> frames;
    // Each frame message carries the button's handle in wParam and the frame shown in lParam. One
    // run shows the normal frame, then the flash frame, then pauses.
    for (const Received& received : m_dialog.ReceivedOf(SkinFlashToParentMessage())) {
        EXPECT_EQ(received.wParam, reinterpret_cast<WPARAM>(flash.GetSafeHwnd()));
        frames.push_back(received.lParam);
    }
    EXPECT_EQ(frames, (std::vector<LPARAM> { SkinButtonNormal, SkinButtonFlash }));
    // Paused, the button keeps showing the flash frame.
    EXPECT_EQ(FaceOf(flash), kMagenta);

    // A start resumes; a press stops.
    flash.StartFlash();
    // Resuming adds another normal-and-flash pair, for 4 messages in all. The click that follows
    // must stop the flash.
    ASSERT_TRUE(PumpUntil([&] { return m_dialog.ReceivedOf(SkinFlashToParentMessage()).size() == 4; }));
    automation::Click(Centre(flash));
    automation::PumpUntilIdle();
    EXPECT_EQ(flash.FlashState(), SkinFlashStopped);
}

TEST_F(SkinButton, SettersRunBesideTheFlashThread)
{
    // The flash thread draws frame after frame (no pause between them)
    // while the UI thread changes everything a frame is drawn from; run
    // under ThreadSanitizer this shows any field the two share unguarded.
    CSkinButtonEx& flash = m_dialog.m_flash;
    flash.SetImageFromResource(kStrip5, CString("PNG"), 5, TRUE, FALSE, TRUE, 0, -1);
    flash.StartFlash();
    HDC parentDc = ::GetDC(m_dialog);
    SkinTextElement text;
    text.text = CString("flash");
    text.fontFace = CString("sans-serif");
    text.size = 9;
    text.colour = 0xFF000000;
    text.width = 40;
    text.height = 16;
    // There are twenty rounds. Each changes every input of a frame and then waits for two more
    // frame messages, so drawing runs between the changes.
    for (int round = 0; round < 20; ++round) {
        const size_t seen = m_dialog.ReceivedOf(SkinFlashToParentMessage()).size();
        flash.SetParentBackground(CDC::FromHandle(parentDc));
        flash.SetStateTexts(text, text, text, text);
        // Only rounds 7 and 15 also replace the text groups.
        if (round % 8 == 7)
            flash.SetStateTextGroups({ text }, { text }, { text }, { text });
        flash.SetHoverImageFromResource(kStrip4, CString("PNG"));
        flash.SetPressedImageFromResource(kStrip4, CString("PNG"));
        flash.SetDisabledImageFromResource(kStrip4, CString("PNG"));
        flash.SetPressedOffset(round % 3, 1);
        flash.SetDrawParentBackground(round % 2 == 0);
        // More than seen + 1 means at least two frames were drawn since the round began.
        ASSERT_TRUE(PumpUntil([&] { return m_dialog.ReceivedOf(SkinFlashToParentMessage()).size() > seen + 1; }));
        // Setters that take no other lock, while the flash thread draws:
        // the peek (for a message nobody posts) only answers the thread's
        // window-text sends, so frames go on and overlap the setters with
        // nothing but the face lock ordering the two.
        for (int burst = 0; burst < 100; ++burst) {
            MSG none;
            ::PeekMessage(&none, nullptr, WM_APP + 77, WM_APP + 77, PM_NOREMOVE);
            flash.SetStateTexts(text, text, text, text);
            flash.SetPressedOffset(burst % 3, 1);
            flash.SetDrawParentBackground(burst % 2 == 0);
        }
    }
    ::ReleaseDC(m_dialog, parentDc);
    // None of the changes stops the flash. StopFlash reports stopped as soon as it returns.
    EXPECT_EQ(flash.FlashState(), SkinFlashRunning);
    flash.StopFlash();
    EXPECT_EQ(flash.FlashState(), SkinFlashStopped);
}

TEST_F(SkinButton, FlashWithoutItsFlagDoesNothing)
{
    CSkinButtonEx& flash = m_dialog.m_flash;
    // The flash flag is FALSE, so StartFlash does nothing and the state stays SkinFlashNever.
    flash.SetImageFromResource(kStrip5, CString("PNG"), 5, TRUE, FALSE, FALSE, 0, 0);
    flash.StartFlash();
    automation::PumpUntilIdle();
    EXPECT_EQ(flash.FlashState(), SkinFlashNever);
}

TEST_F(SkinButton, DestroyingTheDialogWhileFlashingEndsTheFlash)
{
    // The dialog lives on the heap so that it can be destroyed and freed while the flash thread is
    // still sending frames. The test passes by finishing without hanging or crashing.
    auto dialog = std::make_unique<TestDialog>(kSkinnedDialog);
    ASSERT_TRUE(dialog->Open());
    dialog->m_flash.SetImageFromResource(kStrip5, CString("PNG"), 5, TRUE, FALSE, TRUE, 1, -1);
    dialog->m_flash.StartFlash();
    // Waiting for four frames makes sure the worker is well into its run before the window goes.
    ASSERT_TRUE(PumpUntil([&] { return dialog->ReceivedOf(SkinFlashToParentMessage()).size() >= 4; }));
    dialog->DestroyWindow();
    dialog.reset();
    automation::PumpUntilIdle();
}
