// The window mover as the panel and the host drive it: windows whose mouse
// handlers call it, dragged by injected input on a virtual screen.

#include "webpanel/WindowMover.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <memory>

namespace automation = platform::window::automation;

namespace {

// Global so that DraggedWindow, which gets only the window and message arguments, can reach the
// mover under test. Start sets it and TearDown clears it, so Start must run before any window of
// this class receives mouse input.
CWindowMover* g_mover = nullptr;

// Window procedure for every test window: a left press starts a drag of that window, moves
// continue it and a release ends it. Other messages go to DefWindowProc, so windows can be created
// and destroyed with no mover involved.
LRESULT DraggedWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep negative client coordinates signed. For example, a low word of
    // 0xFFF6 becomes -10 rather than 65526.
    const POINT point { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
    switch (message) {
    case WM_LBUTTONDOWN:
        g_mover->BeginDrag(window, point);
        return 0;
    case WM_MOUSEMOVE:
        g_mover->DragTo(point);
        return 0;
    case WM_LBUTTONUP:
        g_mover->EndDrag();
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

const char* MoverClass()
{
    // A function-local static set by a lambda registers the class once. Every Make call and every
    // case of the looping test then reuses that one registration.
    static const char* name = [] {
        WNDCLASS info {};
        info.lpfnWndProc = DraggedWindow;
        info.lpszClassName = "MoverTestWindow";
        RegisterClass(&info);
        return "MoverTestWindow";
    }();
    return name;
}

class WindowMover : public ::testing::Test {
protected:
    // Each test, and each case of the looping test, calls this first. It gives a 1280x800 screen
    // with the chosen work area and a fresh mover, then points g_mover at that mover.
    void Start(RECT workArea = { 0, 0, 1280, 800 })
    {
        platform::window::SetVirtualScreenForTesting(1280, 800, workArea);
        m_mover = std::make_unique<CWindowMover>();
        g_mover = m_mover.get();
    }
    void TearDown() override
    {
        // Windows are destroyed and their messages pumped while g_mover still points at a live
        // mover. Only after that is it cleared and the default screen restored.
        for (HWND window : m_windows)
            DestroyWindow(window);
        automation::PumpUntilIdle();
        g_mover = nullptr;
        platform::window::SetVirtualScreenForTesting(1280, 800, { 0, 0, 1280, 800 });
    }
    HWND Make(RECT rect)
    {
        // A WS_POPUP window without border styles has no frame, so GetWindowRect gives back
        // exactly the rectangle passed in. The expected rectangles rely on that.
        HWND window = CreateWindowEx(0, MoverClass(), "", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        m_windows.push_back(window);
        return window;
    }
    // Presses 10 pixels inside the window's top-left corner, moves by
    // (dx, dy) and releases.
    void Drag(HWND window, int dx, int dy)
    {
        RECT rect {};
        GetWindowRect(window, &rect);
        const POINT press { rect.left + 10, rect.top + 10 };
        automation::PressMouse(press);
        // Pumping after each injected event lets BeginDrag run before the move arrives, and DragTo
        // run before the release.
        automation::PumpUntilIdle();
        automation::MoveMouse({ press.x + dx, press.y + dy });
        automation::PumpUntilIdle();
        automation::ReleaseMouse({ press.x + dx, press.y + dy });
        automation::PumpUntilIdle();
    }
    static RECT RectOf(HWND window)
    {
        RECT rect {};
        GetWindowRect(window, &rect);
        return rect;
    }

    std::unique_ptr<CWindowMover> m_mover;
    std::vector<HWND> m_windows;
};

// Comparing strings such as "0,300,200,600" makes a failing EXPECT_EQ print readable rectangles.
std::string Text(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

} // namespace

TEST_F(WindowMover, ADraggedPanelSnapsToTheNearestEdgeTheRulesPick)
{
    struct Case {
        const char* name;
        RECT main;
        // The panel's left and top edges after the drag, before snapping.
        POINT to;
        RECT expected;
    };
    // The panel is 200x300 and starts at 700,450. For example, moving its left edge to 10 lies
    // within snap distance of the work area's left edge at 0, so it ends at 0,300,200,600. At 15
    // it stays put. In the fourth case the panel's right edge at 208 is 5 px from the main
    // window's left edge at 213, yet the left edge at 8 snaps to the work area's 0.
    const Case cases[] = {
        { "10 px from the work area's left edge: flush", { 100, 100, 500, 400 }, { 10, 300 }, { 0, 300, 200, 600 } },
        { "15 px: no snap", { 100, 100, 500, 400 }, { 15, 300 }, { 15, 300, 215, 600 } },
        { "exactly 0: nothing further", { 100, 100, 500, 400 }, { 0, 300 }, { 0, 300, 200, 600 } },
        { "the target tested last decides, though another is closer", { 213, 100, 613, 400 }, { 8, 150 }, { 0, 150, 200, 450 } },
        { "a snap that would leave the work area is not applied", { 100, 100, 500, 400 }, { 1275, 300 }, { 1275, 300, 1475, 600 } },
        { "snaps to the main window's right edge", { 100, 100, 500, 400 }, { 510, 100 }, { 500, 100, 700, 400 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        HWND main = Make(c.main);
        HWND panel = Make({ 700, 450, 900, 750 });
        // The test sets the main node's window directly instead of going through AddWindow, the
        // way the host names its main window.
        m_mover->m_pMainNode->window = main;
        m_mover->AddWindow(panel);
        // The offsets are measured from the panel's starting corner at 700,450, so the panel's
        // left and top edges end up at c.to before any snap.
        Drag(panel, c.to.x - 700, c.to.y - 450);
        EXPECT_EQ(Text(RectOf(panel)), Text(c.expected));
        EXPECT_EQ(Text(RectOf(main)), Text(c.main)) << "the main window stays";
        // TearDown runs by hand for each case, then m_windows is emptied, so the TearDown that
        // gtest runs last does not destroy those handles a second time.
        TearDown();
        m_windows.clear();
    }
}

TEST_F(WindowMover, DraggingTheMainWindowCarriesTheWindowsThatTouchIt)
{
    Start();
    HWND main = Make({ 100, 100, 500, 400 });
    HWND panel = Make({ 500, 100, 700, 400 });
    HWND below = Make({ 500, 400, 700, 500 });
    HWND apart = Make({ 900, 100, 1000, 200 });
    m_mover->m_pMainNode->window = main;
    for (HWND window : { panel, below, apart })
        m_mover->AddWindow(window);
    // A drag of (30, 20) moves every connected window by the same amount. The panel shares the
    // main window's right edge at 500, and "below" shares the panel's bottom at 400, so both go
    // along. "apart" touches neither and stays.
    Drag(main, 30, 20);
    EXPECT_EQ(Text(RectOf(main)), "130,120,530,420");
    EXPECT_EQ(Text(RectOf(panel)), "530,120,730,420");
    EXPECT_EQ(Text(RectOf(below)), "530,420,730,520") << "touches the panel, not the main window";
    EXPECT_EQ(Text(RectOf(apart)), "900,100,1000,200");
}

TEST_F(WindowMover, NothingMovesWithoutADragOrWithTheButtonUp)
{
    Start();
    HWND main = Make({ 100, 100, 500, 400 });
    HWND panel = Make({ 600, 100, 800, 400 });
    m_mover->m_pMainNode->window = main;
    m_mover->AddWindow(panel);
    // DragTo with no BeginDrag before it must leave the panel where it is.
    m_mover->DragTo({ 300, 300 });
    automation::PumpUntilIdle();
    EXPECT_EQ(Text(RectOf(panel)), "600,100,800,400");
    // These calls go straight to the mover with no injected press. The test expects no move
    // because the left button is not down.
    m_mover->BeginDrag(panel, { 10, 10 });
    m_mover->DragTo({ 300, 300 });
    m_mover->EndDrag();
    automation::PumpUntilIdle();
    EXPECT_EQ(Text(RectOf(panel)), "600,100,800,400") << "the left button is not down";
}

TEST_F(WindowMover, AMainWindowTheHostNeverSetIsNoEdge)
{
    // The work area starts at 40,40, so the panel's target of 8,8 is 32 px from those edges. The
    // main node was never given a window, and its zero edges must not attract the panel.
    Start({ 40, 40, 1280, 800 });
    HWND panel = Make({ 600, 300, 800, 600 });
    m_mover->AddWindow(panel);
    // 8 px from the empty main node's edges at 0, far from the work area's
    // edges at 40.
    Drag(panel, 8 - 600, 8 - 300);
    EXPECT_EQ(Text(RectOf(panel)), "8,8,208,308");
}

TEST_F(WindowMover, RemovingAWindowUnlinksItsFirstNode)
{
    Start();
    HWND first = Make({ 0, 0, 10, 10 });
    HWND second = Make({ 20, 0, 30, 10 });
    m_mover->AddWindow(first);
    m_mover->AddWindow(second);
    // Removing the last window must move the list's tail back to the first window. Removing it
    // again must be harmless, and adding it once more must append it as the new tail.
    m_mover->RemoveWindow(second);
    EXPECT_TRUE(m_mover->IsAttached(first));
    EXPECT_FALSE(m_mover->IsAttached(second));
    EXPECT_EQ(m_mover->m_attached.tail->window, first) << "the tail follows";
    m_mover->RemoveWindow(second);
    m_mover->AddWindow(second);
    EXPECT_EQ(m_mover->m_attached.tail->window, second);
}
