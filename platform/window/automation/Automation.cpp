/*
 * Implements the in-process automation calls. Mouse and key actions become RawInput records passed
 * to InjectInput, and composite actions chain the single ones and stop at the first refusal.
 * Window search and screenshots work from the window system's z-ordered sibling lists: each list
 * is copied out while the window-system lock is held and walked after the lock is released, so
 * matching and recursion call back into window functions without it. Screenshots paint window
 * surfaces with cairo and write them as PNG. PumpUntilIdle drains the caller's own queue through
 * the message filter before translating and dispatching.
 */
#include "platform/window/automation/Automation.h"

#include "platform/base/GbkText.h"
#include "platform/gfx/CairoObjects.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Surface.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"

#include <cairo.h>

namespace platform::window::automation {

namespace {

// Mouse input carries its own screen point; wParam defaults to 0 and carries the wheel delta for
// WM_MOUSEWHEEL.
bool InjectMouse(UINT message, POINT screen, WPARAM wParam = 0)
{
    RawInput input;
    input.message = message;
    input.screen = screen;
    input.wParam = wParam;
    return InjectInput(input);
}

// Key input has no point of its own, so the current cursor position is attached; bytes carries the
// VK_PACKET character code.
bool InjectKey(UINT message, UINT key, WPARAM bytes = 0)
{
    RawInput input;
    input.message = message;
    input.key = key;
    input.wParam = bytes;
    GetCursorPos(&input.screen);
    return InjectInput(input);
}

UINT DownMessage(Button button)
{
    return button == Button::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
}

// Each test is skipped when its criterion is empty or -1. Class names go through FoldName on both
// sides, and the text test reads the window record.
bool Matches(HWND window, const std::string& className, const std::string& text, int id)
{
    char name[256] = {};
    GetClassName(window, name, sizeof(name));
    if (!className.empty() && FoldName(name) != FoldName(className.c_str()))
        return false;
    if (id != -1 && GetDlgCtrlID(window) != id)
        return false;
    return text.empty() || WithWindowRecord(window, false, [&text](WindowRecord& record) { return record.text == text; });
}

// Depth first in list order: a window is tested before its children, and its children (the window
// system's z-ordered list for that window) are searched before the next window in the list.
HWND Search(const std::vector<HWND>& windows, const std::string& className, const std::string& text, int id)
{
    for (HWND window : windows) {
        if (Matches(window, className, text, id))
            return window;
        std::vector<HWND> children;
        {
            WindowSystem& system = WindowSystem::Get();
            platform::LockGuard guard(WindowSystemLock());
            children = SiblingsInZOrderLocked(system, window);
        }
        if (HWND found = Search(children, className, text, id))
            return found;
    }
    return nullptr;
}

// Clips to the window's region, offset to the window rectangle, when the window has a region and
// it can be copied; otherwise the whole surface is painted. The surface's own lock is held while
// cairo reads its pixels, and save/restore drop the clip before the next window.
void PaintSurfaceAt(cairo_t* cr, HWND window, const platform::gfx::Surface& surface, const RECT& rect)
{
    cairo_save(cr);
    platform::gfx::Region shape;
    HRGN region = WithWindowRecord(window, HRGN {}, [](WindowRecord& record) { return record.windowRegion; });
    if (region && platform::gfx::CopyRegion(region, shape)) {
        for (const RECT& r : shape.Rects())
            cairo_rectangle(cr, rect.left + r.left, rect.top + r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
    }
    platform::LockGuard pixels(surface.Lock());
    cairo_set_source_surface(cr, surface.Cairo(), rect.left, rect.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

bool MoveMouse(POINT screen)
{
    return InjectMouse(WM_MOUSEMOVE, screen);
}

bool PressMouse(POINT screen, Button button)
{
    return InjectMouse(DownMessage(button), screen);
}

// The release message is the down message plus 1 (WM_LBUTTONDOWN 0x201 to WM_LBUTTONUP 0x202,
// WM_RBUTTONDOWN 0x204 to WM_RBUTTONUP 0x205).
bool ReleaseMouse(POINT screen, Button button)
{
    return InjectMouse(DownMessage(button) + 1, screen);
}

bool Click(POINT screen, Button button)
{
    // Stops at the first step that fails, so a refused move sends no press.
    return MoveMouse(screen) && PressMouse(screen, button) && ReleaseMouse(screen, button);
}

bool DoubleClick(POINT screen)
{
    // Two full clicks in a row at one point; no separate double-click message is injected here.
    return Click(screen) && Click(screen);
}

bool TurnWheel(POINT screen, int delta)
{
    // The step count is scaled by WHEEL_DELTA and stored as a signed 16-bit value in the high
    // word: a delta of -2 gives -240, which is high word 0xFF10.
    return InjectMouse(WM_MOUSEWHEEL, screen, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta * WHEEL_DELTA))));
}

bool PressKey(UINT virtualKey)
{
    return InjectKey(WM_KEYDOWN, virtualKey);
}

bool ReleaseKey(UINT virtualKey)
{
    return InjectKey(WM_KEYUP, virtualKey);
}

bool TapKey(UINT virtualKey)
{
    return PressKey(virtualKey) && ReleaseKey(virtualKey);
}

bool TypeText(const std::string& gbkText)
{
    // A lead byte that GbkCharLength reports as starting a two-byte character is joined with the
    // next byte, lead byte high: bytes 0xB0 0xA1 give code 0xB0A1. Any other byte is sent alone.
    // Typing stops at the first refused injection, and the characters before it stay sent.
    for (size_t i = 0; i < gbkText.size(); ++i) {
        auto lead = static_cast<unsigned char>(gbkText[i]);
        WPARAM code = lead;
        if (platform::GbkCharLength(gbkText, i) == 2) {
            code = (static_cast<WPARAM>(lead) << 8) | static_cast<unsigned char>(gbkText[i + 1]);
            ++i;
        }
        if (!InjectKey(WM_KEYDOWN, VK_PACKET, code) || !InjectKey(WM_KEYUP, VK_PACKET, code))
            return false;
    }
    return true;
}

// Non-blocking: returns as soon as PeekMessage finds the queue empty. A WM_QUIT is posted again so
// the caller's own loop still sees it, and it is not counted; messages taken by the filter are
// counted but not dispatched.
int PumpUntilIdle()
{
    int count = 0;
    MSG msg {};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ++count;
        if (RunMessageFilter(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return count;
}

HWND FindWindowMatching(const std::string& className, const std::string& text, int id, HWND within)
{
    std::vector<HWND> roots;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        // A null within starts from the top-level windows, the same list the screen shot uses.
        roots = SiblingsInZOrderLocked(system, within);
    }
    return Search(roots, className, text, id);
}

bool ClickControl(HWND control)
{
    if (!IsWindow(control))
        return false;
    // SendMessage waits until the owning thread has handled BM_CLICK; the result is true whenever
    // the window exists, whatever the control does with the click.
    SendMessage(control, BM_CLICK, 0, 0);
    return true;
}

POINT CentreOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    // Integer halves of the window rectangle: a span from 10 to 21 gives 15.
    return { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
}

ShotStatus WriteWindowPng(HWND window, const std::string& path)
{
    // The window's current surface is written as it stands; nothing is repainted first.
    std::shared_ptr<platform::gfx::Surface> surface = IsWindow(window) ? SurfaceOfWindow(window) : nullptr;
    if (!surface)
        return ShotStatus::NoWindow;
    return platform::gfx::WritePng(*surface, path) == platform::gfx::PngStatus::Ok ? ShotStatus::Ok : ShotStatus::CannotWrite;
}

ShotStatus WriteScreenPng(const std::string& path)
{
    return WriteScreenAreaPng(RECT { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) }, path);
}

ShotStatus WriteScreenAreaPng(const RECT& area, const std::string& path)
{
    // An empty or inverted area is reported as CannotWrite before any surface is made.
    if (area.right <= area.left || area.bottom <= area.top)
        return ShotStatus::CannotWrite;
    std::shared_ptr<platform::gfx::Surface> screen
        = platform::gfx::Surface::Create(area.right - area.left, area.bottom - area.top);
    screen->Fill(kScreenBackground);
    std::vector<HWND> tops;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        tops = SiblingsInZOrderLocked(system, nullptr);
    }
    {
        platform::LockGuard guard(screen->Lock());
        platform::gfx::CairoContext cr(cairo_create(screen->Cairo()));
        // Translating by the area's origin lets windows be painted at screen coordinates: with an
        // area left of 100, a window at x 150 lands at column 50.
        cairo_translate(cr.get(), -area.left, -area.top);
        // The list is walked from its end, so the first window in z-order is painted last and
        // covers those painted before it.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            if (!IsWindowVisible(*it) || IsIconic(*it))
                continue;
            std::shared_ptr<platform::gfx::Surface> surface = SurfaceOfWindow(*it);
            RECT rect {};
            GetWindowRect(*it, &rect);
            if (surface)
                PaintSurfaceAt(cr.get(), *it, *surface, rect);
        }
    }
    return platform::gfx::WritePng(*screen, path) == platform::gfx::PngStatus::Ok ? ShotStatus::Ok : ShotStatus::CannotWrite;
}

std::uint32_t PixelAt(HWND window, POINT client)
{
    std::shared_ptr<platform::gfx::Surface> surface = IsWindow(window) ? SurfaceOfWindow(window) : nullptr;
    if (!surface)
        return 0;
    // Surface coordinates are relative to the root window's rectangle, so the client point is
    // shifted by the client origin's offset from that rectangle: a client origin at (208,130) on a
    // root at (200,100) maps client (5,5) to surface (13,35).
    POINT origin {};
    ClientToScreen(window, &origin);
    RECT top {};
    GetWindowRect(GetAncestor(window, GA_ROOT), &top);
    int x = origin.x - top.left + client.x;
    int y = origin.y - top.top + client.y;
    if (x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return 0;
    return surface->Pixel(x, y);
}

} // namespace platform::window::automation
