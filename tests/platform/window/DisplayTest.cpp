/*
 * Tests the Display seam, through which the window layer reports window, foreground, capture,
 * cursor and clipboard changes, and the damage a window's surface records when drawn on.
 * RecordingDisplay stores each call as a name and window under a mutex, as calls may come from any
 * thread. DisplaySeam installs one before each test and removes it afterwards, and the tests count
 * recorded calls after clearing them. SurfaceDamage takes the accumulated damage region after each
 * drawing step and compares it with exactly the pixels drawn.
 */
#include "platform/window/display/Display.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/gfx/Surface.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace testsupport;
using platform::gfx::Region;

namespace {

// Writes down every call, from whichever thread makes it.
class RecordingDisplay final : public platform::window::Display {
public:
    void WindowChanged(HWND window) override { Record("window", window); }
    void ForegroundChanged(HWND window) override { Record("foreground", window); }
    void CaptureChanged(HWND window) override { Record("capture", window); }
    // The cursor handle is not kept; only the number of changes is checked.
    void CursorChanged(HCURSOR) override { Record("cursor", nullptr); }
    void ClipboardChanged() override { Record("clipboard", nullptr); }
    // Shutdown only sets a flag and is not added to m_calls, so Count never sees it.
    void Shutdown() override { m_shutDown = true; }

    // With a null window any window matches, including null ones: after one SetCapture and two
    // ReleaseCapture calls, Count("capture", window) is 1 while Count("capture") is 2, the second
    // being the release reported with a null window.
    int Count(const std::string& what, HWND window = nullptr) const
    {
        std::lock_guard guard(m_lock);
        int count = 0;
        for (const auto& [name, about] : m_calls)
            count += name == what && (!window || about == window);
        return count;
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_calls.clear();
    }
    bool ShutDown() const { return m_shutDown; }

private:
    void Record(const char* what, HWND window)
    {
        std::lock_guard guard(m_lock);
        m_calls.emplace_back(what, window);
    }
    // Mutable so the const Count can lock it.
    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, HWND>> m_calls;
    bool m_shutDown = false;
};

class DisplaySeam : public testing::Test {
protected:
    void SetUp() override { platform::window::SetDisplayForTesting(m_display); }
    // Installing nullptr replaces the recording display and shuts it down, as the last DisplaySeam
    // test shows.
    void TearDown() override { platform::window::SetDisplayForTesting(nullptr); }
    std::shared_ptr<RecordingDisplay> m_display = std::make_shared<RecordingDisplay>();
};

} // namespace

// The cases run in order on one window, so later ones depend on earlier ones: restore follows
// minimise and destroy comes last. Clearing before each case keeps a case's count its own.
TEST_F(DisplaySeam, EveryChangeAPresenterMirrorsIsReported)
{
    HWND window = MakeWindow(WS_POPUP, { 10, 10, 110, 60 });
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "show", [&] { ShowWindow(window, SW_SHOW); } },
        { "move", [&] { SetWindowPos(window, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); } },
        { "size", [&] { SetWindowPos(window, nullptr, 0, 0, 200, 90, SWP_NOMOVE | SWP_NOZORDER); } },
        { "topmost", [&] { SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); } },
        { "region", [&] { SetWindowRgn(window, CreateRectRgn(0, 0, 50, 50), FALSE); } },
        { "text", [&] { SetWindowText(window, "title"); } },
        { "icon", [&] { SendMessage(window, WM_SETICON, ICON_BIG, 0); } },
        { "tool window", [&] { SetWindowLong(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW); } },
        { "minimise", [&] { ShowWindow(window, SW_MINIMIZE); } },
        { "restore", [&] { ShowWindow(window, SW_RESTORE); } },
        { "hide", [&] { ShowWindow(window, SW_HIDE); } },
        { "destroy", [&] { DestroyWindow(window); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_display->Clear();
        c.change();
        EXPECT_GE(m_display->Count("window", window), 1);
    }
}

TEST_F(DisplaySeam, InputStateChangesAreReportedOncePerChange)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
    m_display->Clear();
    // Clearing activation first makes the next call a real change; repeating it is not one, so
    // exactly one report is expected.
    SetActiveWindow(nullptr);
    SetActiveWindow(window);
    SetActiveWindow(window);
    EXPECT_EQ(m_display->Count("foreground", window), 1);

    SetCapture(window);
    SetCapture(window);
    ReleaseCapture();
    ReleaseCapture();
    EXPECT_EQ(m_display->Count("capture", window), 1);
    EXPECT_EQ(m_display->Count("capture"), 2);

    // WM_SETCURSOR sets the same cursor at every move: only a new one counts.
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    // The arrow is set before clearing, so the hand is a change and its repeat is not.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_display->Clear();
    SetCursor(hand);
    SetCursor(hand);
    EXPECT_EQ(m_display->Count("cursor"), 1);

    DestroyWindow(window);
    // Destroying the active window moves the foreground, which must be reported.
    EXPECT_GE(m_display->Count("foreground"), 1);
}

TEST_F(DisplaySeam, ClipboardTextIsReportedAndReadableWithoutOpening)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    m_display->Clear();
    // Six bytes hold "hello" and its terminator.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, 6);
    std::memcpy(GlobalLock(block), "hello", 6);
    GlobalUnlock(block);
    ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(m_display->Count("clipboard"), 1);
    // Read from elsewhere while this thread still holds it open.
    EXPECT_EQ(platform::window::ClipboardText().value_or("none"), "hello");
    // Emptying is a second change; afterwards there is no CF_TEXT, so ClipboardText returns an
    // empty optional.
    EmptyClipboard();
    EXPECT_EQ(m_display->Count("clipboard"), 2);
    EXPECT_FALSE(platform::window::ClipboardText());
    CloseClipboard();
}

TEST_F(DisplaySeam, ThePreviousDisplayIsShutDownWhenReplaced)
{
    auto replaced = platform::window::SetDisplayForTesting(nullptr);
    EXPECT_EQ(replaced, m_display);
    EXPECT_TRUE(m_display->ShutDown());
}

// What a presenter pushes: only the pixels drawing touched.
TEST(SurfaceDamage, DrawingRecordsOnlyWhatItTouched)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 80 });
    // Pumped before the surface is fetched so the window's first painting has been processed.
    Pump();
    std::shared_ptr<platform::gfx::Surface> surface = platform::window::SurfaceOfWindow(window);
    ASSERT_TRUE(surface);
    int woken = 0;
    surface->SetDamageListener([&] { ++woken; });
    auto take = [&] {
        // TakeDamageLocked needs the surface lock held. Each take returns what was recorded since
        // the previous take, so each expectation sees only the last step.
        platform::LockGuard guard(surface->Lock());
        return surface->TakeDamageLocked();
    };

    RECT cell { 20, 10, 40, 30 };
    InvalidateRect(window, &cell, TRUE);
    PAINTSTRUCT paint {};
    // BeginPaint clips to the 20,10 to 40,30 update region, so filling the whole client records
    // only that cell.
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT everything { 0, 0, 100, 80 };
    FillRect(dc, &everything, brush);
    EndPaint(window, &paint);
    EXPECT_EQ(take(), Region(cell)) << "a paint touches its update region only";
    EXPECT_EQ(woken, 1);

    HDC view = GetDC(window);
    HDC memory = CreateCompatibleDC(view);
    HBITMAP bitmap = CreateCompatibleBitmap(view, 10, 10);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A 10 x 10 copy to (70,50) touches 70,50 to 80,60.
    BitBlt(view, 70, 50, 10, 10, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(take(), Region(RECT { 70, 50, 80, 60 })) << "a copy touches its rectangle only";
    FillRect(view, &everything, brush);
    EXPECT_EQ(take(), Region(everything));
    // Three drawing steps so far, one wake each.
    EXPECT_EQ(woken, 3);

    // Even with SWP_NOREDRAW, the resized 120 x 80 surface counts as damaged throughout.
    SetWindowPos(window, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    EXPECT_EQ(take(), Region(RECT { 0, 0, 120, 80 })) << "a resized surface is new throughout";

    surface->SetDamageListener(nullptr);
    FillRect(view, &everything, brush);
    EXPECT_TRUE(take().IsEmpty()) << "nothing is recorded without a listener";

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, view);
    DeleteObject(brush);
    DestroyWindow(window);
}
