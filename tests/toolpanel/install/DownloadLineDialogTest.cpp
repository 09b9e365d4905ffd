// The download line question before a package download: when it is asked,
// what its answers store, and that the chosen line is tried first.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "platform/files/ProfileApi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "toolpanel/install/ToolPackageDownload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace toolpanel::testing {
namespace {

namespace automation = platform::window::automation;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Control ids of the first line's radio button and of the remember box; line n's button is
// kFirstLine + n.
constexpr int kFirstLine = 12015;
constexpr int kRemember = 12018;

TEST(DownloadLineOrder, StartsAtTheCurrentLineAndGoesRound)
{
    struct Case {
        int lines;
        int start;
        std::vector<int> order;
    };
    // The order starts at start and wraps; a start equal to the line count falls back to 0, one
    // beyond it gives an empty order, and zero lines give none.
    const Case cases[] = {
        { 3, 0, { 0, 1, 2 } },
        { 3, 1, { 1, 2, 0 } },
        { 3, 2, { 2, 0, 1 } },
        { 3, 3, { 0, 1, 2 } },
        { 3, 4, {} },
        { 2, 1, { 1, 0 } },
        { 0, 0, {} },
    };
    for (const Case& test : cases)
        EXPECT_THAT(DownloadLineOrder(test.lines, test.start), ElementsAreArray(test.order)) << test.lines << " " << test.start;
}

class DownloadLineDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts the fixture's services and calls Work() once before each test.
        box.StartServices();
        box.Work();
    }

    void WriteRoutine(const std::string& lines)
    {
        // Replaces SetConfig.ini with only the [RoutineSet] section and the given lines, written
        // in GBK.
        box.Module().WriteGbk("SetConfig.ini", "[RoutineSet]\r\n" + lines);
    }

    int Setting(const char* key) const
    {
        // A missing key reads as -100, which tells an unwritten setting apart from any stored 0 or
        // 1.
        return static_cast<int>(
            GetPrivateProfileInt("RoutineSet", key, -100, box.Module().Folder() + "SetConfig.ini"));
    }

    // Asks on a worker and, once the dialog is open, gives `answer` its
    // window; true when a dialog was shown.
    bool Ask(int32_t upgradeKind, const std::function<void(HWND)>& answer)
    {
        // Clearing first means OpenedDialog reports only a dialog opened by this question.
        box.ClearSeen();
        bool answered = false;
        // ChooseDownloadLine runs on a worker while the second lambda runs on each pump; answered
        // makes the answer run once even though the dialog stays open across pumps.
        box.RunPumping(
            [&] {
                box.Work().ChooseDownloadLine(upgradeKind);
                return 0;
            },
            [&] {
                const HWND dialog = box.OpenedDialog();
                if (dialog && !answered) {
                    answered = true;
                    answer(dialog);
                }
            });
        return answered;
    }

    static void Click(HWND dialog, int id) { ASSERT_TRUE(automation::ClickControl(GetDlgItem(dialog, id))); }

    static bool Checked(HWND dialog, int id) { return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The pixel in the middle of a radio button's circle, as the dialog
    // shows it.
    static std::uint32_t RadioDot(HWND dialog, int id)
    {
        RECT control {};
        GetWindowRect(GetDlgItem(dialog, id), &control);
        POINT origin {};
        ClientToScreen(dialog, &origin);
        // 6 pixels in from the control's left edge, at its vertical middle, in the dialog's client
        // coordinates.
        return automation::PixelAt(dialog, { control.left - origin.x + 6, (control.top + control.bottom) / 2 - origin.y });
    }

    ToolWorkFixture box;
};

TEST_F(DownloadLineDialog, OkWithTheLineAndTheRememberBoxStoresBothAndTheNextDownloadTriesThatLineFirst)
{
    WriteRoutine("DownloadSelectPrompt=1\r\nDownloadLineIndex=1\r\n");
    const bool shown = Ask(0, [&](HWND dialog) {
        // DownloadLineIndex=1 preselects the second radio, kFirstLine + 1; with no remember key
        // stored the box starts checked.
        EXPECT_TRUE(Checked(dialog, kFirstLine + 1));
        EXPECT_TRUE(Checked(dialog, kRemember));
        Click(dialog, kFirstLine + 2);
        // The user sees which line is chosen.
        box.PumpUntil([&] { return RadioDot(dialog, kFirstLine + 2) == 0xFF000000; });
        EXPECT_EQ(RadioDot(dialog, kFirstLine + 1), 0xFFFFFFFFu);
        Click(dialog, IDOK);
    });

    EXPECT_TRUE(shown);
    // OK with the box checked stores prompt 0, index 2 and remember 1, and makes 2 the catalogue's
    // current line at once.
    EXPECT_EQ(Setting("DownloadSelectPrompt"), 0);
    EXPECT_EQ(Setting("DownloadLineIndex"), 2);
    EXPECT_EQ(Setting("DownloadSelectRememberChoice"), 1);
    EXPECT_EQ(box.Catalogue().GetCurrentDownloadLine(), 2);

    // Line 1 would bring another program; line 3 (index 2) is tried first.
    box.Serve("packages/other_p.dat", box.PackageBytes({ .id = 9520, .program = "Other.exe" }));
    box.Publish({ .id = 520, .lines = { box.Url("/packages/other_p.dat"), "<missing>", "<package>" } });
    EXPECT_EQ(box.RunPumping([&] { return box.Work().InstallTool(520, InstallMode::Panel); }), InstallResult::Installed);
    EXPECT_TRUE(box.Module().Exists("tools/probe/Probe.exe"));
    EXPECT_FALSE(box.Module().Exists("tools/probe/Other.exe"));
    // The question is not asked again.
    EXPECT_FALSE(Ask(0, [](HWND) { }));
}

TEST_F(DownloadLineDialog, CancelAfterAnotherLineKeepsTheLineAndAsksAgain)
{
    // A stored remember of 0 starts the box unchecked.
    WriteRoutine("DownloadSelectPrompt=1\r\nDownloadLineIndex=1\r\nDownloadSelectRememberChoice=0\r\n");
    const bool shown = Ask(0, [&](HWND dialog) {
        EXPECT_FALSE(Checked(dialog, kRemember));
        Click(dialog, kFirstLine);
        Click(dialog, IDCANCEL);
    });

    EXPECT_TRUE(shown);
    // Cancel stores no line: the ini keeps prompt 1 and index 1 and the catalogue's line stays 0,
    // while the remember key reads 1 afterwards.
    EXPECT_EQ(Setting("DownloadSelectPrompt"), 1);
    EXPECT_EQ(Setting("DownloadLineIndex"), 1);
    EXPECT_EQ(Setting("DownloadSelectRememberChoice"), 1);
    EXPECT_EQ(box.Catalogue().GetCurrentDownloadLine(), 0);
}

TEST_F(DownloadLineDialog, TheRememberBoxStoresAtOnceAndAnIndexThatNamesNoLineSelectsTheFirst)
{
    // Index 7 names no line, so the first radio is checked, yet the stored 7 is left as it is on
    // cancel.
    WriteRoutine("DownloadSelectPrompt=1\r\nDownloadLineIndex=7\r\n");
    Ask(0, [&](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kFirstLine));
        // Each click on the box writes the prompt at once: unchecking from the default stores 1
        // and checking again stores 0.
        Click(dialog, kRemember);
        EXPECT_EQ(Setting("DownloadSelectPrompt"), 1);
        Click(dialog, kRemember);
        EXPECT_EQ(Setting("DownloadSelectPrompt"), 0);
        Click(dialog, 12008);
    });

    // The close button is Cancel.
    EXPECT_EQ(Setting("DownloadSelectPrompt"), 1);
    EXPECT_EQ(Setting("DownloadLineIndex"), 7);
}

TEST_F(DownloadLineDialog, OnlyAPromptOfExactlyOneAsksAndNeverForASilentUpgrade)
{
    struct Case {
        std::string prompt;
        int32_t upgradeKind;
        bool asks;
    };
    // Only the value 1 asks, and a missing key asks as 1 does; a Silent upgrade does not ask even
    // with 1.
    const Case cases[] = {
        { "DownloadSelectPrompt=2\r\n", UpgradeKind::None, false },
        { "DownloadSelectPrompt=0\r\n", UpgradeKind::None, false },
        { "DownloadSelectPrompt=1\r\n", UpgradeKind::Silent, false },
        { "DownloadSelectPrompt=1\r\n", UpgradeKind::Optional, true },
        { "", UpgradeKind::None, true },
    };
    for (const Case& test : cases) {
        WriteRoutine(test.prompt);
        // WriteRoutine rewrites the whole file for each case, so one case's answer cannot carry
        // into the next.
        EXPECT_EQ(Ask(test.upgradeKind, [&](HWND dialog) { Click(dialog, IDCANCEL); }), test.asks)
            << test.prompt << " kind " << test.upgradeKind;
    }
}

TEST_F(DownloadLineDialog, ASecondQuestionWhileTheDialogShowsReturnsAtOnce)
{
    WriteRoutine("DownloadSelectPrompt=1\r\n");
    Ask(0, [&](HWND dialog) {
        box.ClearSeen();
        // Called on the pumping thread while the first dialog is open; it must come back without a
        // second dialog, which the ClearSeen before it lets OpenedDialog reveal.
        box.Work().ChooseDownloadLine(UpgradeKind::None);
        EXPECT_EQ(box.OpenedDialog(), nullptr);
        Click(dialog, IDCANCEL);
    });
}

TEST_F(DownloadLineDialog, LooksAsTheBoxDrawsIt)
{
    WriteRoutine("DownloadSelectPrompt=1\r\nDownloadLineIndex=0\r\n");
    Ask(0, [&](HWND dialog) {
        // Shown once its worker has laid it out and painted it.
        box.PumpUntil([&] {
            RECT ok {};
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            POINT origin {};
            ClientToScreen(dialog, &origin);
            const LONG y = (ok.top + ok.bottom) / 2 - origin.y;
            return RadioDot(dialog, kFirstLine) == 0xFF000000
                && automation::PixelAt(dialog, { ok.left - origin.x + 3, y }) != automation::PixelAt(dialog, { 10, y });
        });
        RECT window {};
        GetWindowRect(dialog, &window);
        // 167 x 77 dialog units of 1.5 pixels.
        EXPECT_EQ(window.right - window.left, 251);
        EXPECT_EQ(window.bottom - window.top, 116);
        // It has no owner to open over, so it opens in the middle of the
        // screen rather than at its corner.
        RECT work {};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // Comparing sums of edges compares the centres at double scale, allowing one pixel of
        // rounding.
        EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
        const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
        const std::filesystem::path folder = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
        const std::filesystem::path path = folder / "download_line_dialog.png";
        // A 10-pixel margin around the window in the shot.
        RECT area { window.left - 10, window.top - 10, window.right + 10, window.bottom + 10 };
        EXPECT_EQ(automation::WriteScreenAreaPng(area, path.string()), automation::ShotStatus::Ok);
        if (!keep)
            std::filesystem::remove(path);
        Click(dialog, IDCANCEL);
    });
}

TEST_F(DownloadLineDialog, StoppingTheWorkClosesTheDialogUnansweredAndStopsTheInstall)
{
    WriteRoutine("DownloadSelectPrompt=1\r\nDownloadLineIndex=1\r\n");
    box.Publish({ .id = 521 });
    ASSERT_TRUE(box.Work().StartInstall(521, InstallMode::Panel));
    // StartInstall returns before the question is answered; pumping until the dialog opens puts
    // Stop in the middle of the question.
    box.PumpUntil([&] { return box.OpenedDialog() != nullptr; });

    box.Work().Stop();

    EXPECT_FALSE(IsWindow(box.OpenedDialog()));
    // The download never began; the next click resumes the install.
    EXPECT_EQ(box.Catalogue().GetCatalogueToolState(521), ToolState::Stopped);
    EXPECT_FALSE(box.Work().StartInstall(521, InstallMode::Panel));
    EXPECT_EQ(Setting("DownloadSelectPrompt"), 1);
    EXPECT_EQ(Setting("DownloadLineIndex"), 1);
    // -100 shows the remember key was never written, so no answer was stored.
    EXPECT_EQ(Setting("DownloadSelectRememberChoice"), -100);
    EXPECT_FALSE(box.Module().Exists("tools/probe/Probe.exe"));
}

} // namespace
} // namespace toolpanel::testing
