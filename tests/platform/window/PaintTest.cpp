/*
 * Checks the window system's painting: the order in which parents and children get WM_PAINT, which
 * windows a parent invalidation reaches, clipping by a window region, and when WM_ERASEBKGND is
 * sent. It also covers drawing through a DC whose window is gone, and whether a resize stalls
 * other threads. Scene builds a parent that erases red and a child that erases nothing and draws a
 * green corner, and both record their paints. Tests pump with automation::PumpUntilIdle and read
 * results back with automation::PixelAt.
 */
#include "platform/window/painting/Painting.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Surface.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// PixelAt values carry alpha in the top byte, so RGB(255, 0, 0) reads back as kRed and RGB(0, 255,
// 0) as kGreen.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// A fresh brush is made and deleted on each call, so no GDI object outlives the fill.
void Fill(HDC dc, RECT rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A parent that erases red and a child that erases nothing and paints a
// green square in its corner.
struct Scene {
    // Both handlers append through the captured this, so the Scene must stay at one address while
    // its windows live.
    std::vector<HWND> painted;
    HWND parent = nullptr;
    HWND child = nullptr;

    explicit Scene(DWORD parentStyle)
    {
        // The parent erases its whole client area red and returns TRUE to mark the erase done, but
        // after recording WM_PAINT it clears handled and leaves the paint to the default path.
        parent = MakeWindow(WS_POPUP | parentStyle, { 0, 0, 100, 100 }, nullptr, 0, [this](HWND self, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
            if (message == WM_ERASEBKGND) {
                Fill(reinterpret_cast<HDC>(wParam), { 0, 0, 100, 100 }, RGB(255, 0, 0));
                return TRUE;
            }
            if (message == WM_PAINT)
                painted.push_back(self);
            handled = false;
            return 0;
        });
        // Control id 5. Returning TRUE on erase without drawing leaves everything outside the
        // green 10x10 corner showing what lies beneath.
        child = MakeWindow(WS_CHILD | WS_VISIBLE, { 10, 10, 60, 60 }, parent, 5, [this](HWND self, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (message == WM_ERASEBKGND)
                return TRUE;
            if (message == WM_PAINT) {
                painted.push_back(self);
                PAINTSTRUCT paint {};
                HDC dc = BeginPaint(self, &paint);
                Fill(dc, { 0, 0, 10, 10 }, RGB(0, 255, 0));
                EndPaint(self, &paint);
                return 0;
            }
            handled = false;
            return 0;
        });
        // The parent starts hidden unless parentStyle makes it visible, and is shown only once the
        // child exists, so the first paint pass covers both.
        ShowWindow(parent, SW_SHOW);
    }
    // Destroying the parent also destroys the child.
    ~Scene() { DestroyWindow(parent); }
};

} // namespace

TEST(Painting, ParentsPaintBeforeChildrenAndTransparentChildrenShowTheParent)
{
    Scene scene(0);
    automation::PumpUntilIdle();
    // Each window paints once, parent first.
    ASSERT_EQ(scene.painted, (std::vector<HWND> { scene.parent, scene.child }));
    EXPECT_EQ(automation::PixelAt(scene.parent, { 5, 5 }), kRed);
    EXPECT_EQ(automation::PixelAt(scene.child, { 5, 5 }), kGreen);
    // The child drew nothing there: the parent's red shows through.
    EXPECT_EQ(automation::PixelAt(scene.child, { 30, 30 }), kRed);
    // GetDC of the parent reads the composed pixels.
    HDC dc = GetDC(scene.parent);
    // Point (12, 12) in the parent is (2, 2) in the child, inside its green corner.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 1);
    SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(memory, 0, 0, 1, 1, dc, 12, 12, SRCCOPY));
    ReleaseDC(scene.parent, dc);
    // DeleteDC comes before DeleteObject because the bitmap is still selected into memory.
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(Painting, InvalidatingAParentReachesChildrenOnlyWithoutClipChildren)
{
    struct Case {
        const char* name;
        DWORD style;
        size_t paints;
    };
    // Invalidating only the parent reaches the child without WS_CLIPCHILDREN, giving two paints,
    // and leaves the child valid with it, giving one.
    const Case cases[] = {
        { "no WS_CLIPCHILDREN", 0, 2 },
        { "WS_CLIPCHILDREN", WS_CLIPCHILDREN, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.style);
        automation::PumpUntilIdle();
        // The paints from showing the scene are discarded so that only the invalidation's paints
        // are counted.
        scene.painted.clear();
        InvalidateRect(scene.parent, nullptr, TRUE);
        automation::PumpUntilIdle();
        EXPECT_EQ(scene.painted.size(), c.paints);
    }
}

TEST(Painting, WindowRegionClipsAChildAndWhatIsInsideIt)
{
    // A child shaped as a circle paints its whole rectangle green, and a
    // grandchild across the circle's corner paints itself blue; outside the
    // circle both leave the parent's red, with or without WS_CLIPCHILDREN
    // on the parent.
    for (DWORD parentStyle : { DWORD(0), DWORD(WS_CLIPCHILDREN) }) {
        SCOPED_TRACE(parentStyle);
        // Each handler skips erasing and fills a 100x100 square, larger than either window, so
        // every pixel the clipping leaves takes the colour.
        auto paintsAll = [](COLORREF colour) {
            return [colour](HWND self, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
                if (message == WM_ERASEBKGND)
                    return TRUE;
                if (message == WM_PAINT) {
                    PAINTSTRUCT paint {};
                    HDC dc = BeginPaint(self, &paint);
                    Fill(dc, { 0, 0, 100, 100 }, colour);
                    EndPaint(self, &paint);
                    return 0;
                }
                handled = false;
                return 0;
            };
        };
        HWND parent = MakeWindow(WS_POPUP | parentStyle, { 0, 0, 100, 100 }, nullptr, 0,
            [](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
                if (message == WM_ERASEBKGND) {
                    Fill(reinterpret_cast<HDC>(wParam), { 0, 0, 100, 100 }, RGB(255, 0, 0));
                    return TRUE;
                }
                handled = false;
                return 0;
            });
        HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, { 10, 10, 60, 60 }, parent, 6, paintsAll(RGB(0, 255, 0)));
        HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, { 0, 0, 20, 20 }, child, 7, paintsAll(RGB(0, 0, 255)));
        ShowWindow(parent, SW_SHOW);
        // The 50x50 ellipse is in child coordinates, so with the child at (10, 10) its centre is
        // parent (35, 35). Parent (11, 11) and (58, 58) are corners outside it and stay red. Inner
        // (1, 1) is child (1, 1), also outside, while inner (15, 15) is about 14 pixels from the
        // centre, inside the radius of 25, so it is blue.
        ASSERT_TRUE(SetWindowRgn(child, CreateEllipticRgn(0, 0, 50, 50), TRUE));
        automation::PumpUntilIdle();
        EXPECT_EQ(automation::PixelAt(parent, { 11, 11 }), kRed);
        EXPECT_EQ(automation::PixelAt(parent, { 58, 58 }), kRed);
        EXPECT_EQ(automation::PixelAt(parent, { 35, 35 }), kGreen);
        EXPECT_EQ(automation::PixelAt(inner, { 1, 1 }), kRed);
        EXPECT_EQ(automation::PixelAt(inner, { 15, 15 }), 0xFF0000FFu);
        // Child and inner go with the parent.
        DestroyWindow(parent);
    }
}

TEST(Painting, EraseIsSentOnlyWhenAsked)
{
    struct Case {
        const char* name;
        BOOL erase;
        size_t erases;
    };
    // A paint arrives in both cases; WM_ERASEBKGND arrives only when InvalidateRect's erase flag
    // is TRUE.
    const Case cases[] = { { "erase", TRUE, 1 }, { "no erase", FALSE, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
        automation::PumpUntilIdle();
        // ClearSeen drops what was recorded during creation and the first paint, so SeenBy counts
        // only what the invalidation caused.
        ClearSeen();
        InvalidateRect(window, nullptr, c.erase);
        automation::PumpUntilIdle();
        EXPECT_EQ(SeenBy(window, WM_PAINT).size(), 1u);
        EXPECT_EQ(SeenBy(window, WM_ERASEBKGND).size(), c.erases);
        DestroyWindow(window);
    }
}

// A DC taken before the window died stays a handle that can be drawn into without effect.
// ReleaseDC still returns 1, GetDC on the dead window returns null, and PixelAt reads 0.
TEST(Painting, DrawingIntoADeadWindowsDcDoesNothing)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
    HDC dc = GetDC(window);
    DestroyWindow(window);
    Fill(dc, { 0, 0, 20, 20 }, RGB(0, 0, 255));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(automation::PixelAt(window, { 1, 1 }), 0u);
}

// A resize copies the pixels and so waits for whoever is drawing them (a
// flashing thread, say); every other thread's window calls go on meanwhile.
TEST(Painting, AResizeWaitingForAPainterHoldsUpNoOtherWindowCall)
{
    // made hands over the window, resize starts SetWindowPos on the owner thread, resized reports
    // that it returned, and finish lets the owner destroy the window.
    std::promise<HWND> made;
    std::promise<void> resize;
    std::promise<void> resized;
    std::promise<void> finish;
    std::thread owner([&] {
        HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 80 });
        Pump();
        made.set_value(window);
        resize.get_future().wait();
        SetWindowPos(window, nullptr, 0, 0, 160, 90, SWP_NOMOVE | SWP_NOZORDER);
        resized.set_value();
        finish.get_future().wait();
        DestroyWindow(window);
    });
    HWND window = made.get_future().get();
    std::shared_ptr<platform::gfx::Surface> surface = platform::window::SurfaceOfWindow(window);
    ASSERT_TRUE(surface);

    // The painter lets go when told, or after a while so that a broken
    // window system does not hang the test.
    std::promise<void> holding;
    std::promise<void> release;
    std::atomic<bool> painterGaveUp = false;
    std::thread painter([&] {
        // While this lock is held, the owner's resize cannot finish copying the pixels.
        platform::LockGuard pixels(surface->Lock());
        holding.set_value();
        painterGaveUp = release.get_future().wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    });
    holding.get_future().wait();
    resize.set_value();
    RECT rect {};
    // The main thread must see the new width of 160 while the painter still holds the lock; if the
    // width changed only after the painter's five-second timeout, painterGaveUp would be set.
    while (GetWindowRect(window, &rect) && rect.right != 160)
        std::this_thread::yield();
    EXPECT_FALSE(painterGaveUp) << "the window system waited for the painter";
    release.set_value();
    painter.join();

    // SetWindowPos returns only after the painter lets go, and only then does the surface report
    // the new 160x90 size.
    resized.get_future().wait();
    EXPECT_EQ(surface->Width(), 160);
    EXPECT_EQ(surface->Height(), 90);
    finish.set_value();
    owner.join();
}
