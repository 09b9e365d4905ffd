/*
 * Keeps each window's update region and erase flag, produces WM_PAINT from them and hands out DCs.
 * Work on WindowRecords happens under the window-system lock: public functions enter through
 * WithWindowRecord, and the functions ending in Locked expect that lock held. Coordinates pass
 * between screen, client (update regions) and the top-level surface (DC origin and clip), which
 * subtracts the top-level's screen position. GetDC views are listed in each window's dcs, so
 * RefreshDCs can move them and DetachDCsLocked can blank them. BeginPaint takes the whole update
 * region, so the window stops being found for painting.
 */
#include "platform/window/painting/Painting.h"

#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Surface.h"
#include "platform/window/core/internal/QueueSources.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/WindowPlacement.h"

#include <algorithm>

using namespace platform::window;
using platform::gfx::Region;

namespace {

// The size is the window rectangle minus its insets, clamped at 0. For example, a window 200 wide
// with insets of 4 on each side gives a client 192 wide.
RECT ClientScreenRectLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock())
{
    POINT origin = ClientOriginLocked(system, record);
    RECT client {};
    client.left = origin.x;
    client.top = origin.y;
    client.right = origin.x + std::max<LONG>(0, record.rect.right - record.rect.left - record.insets.left - record.insets.right);
    client.bottom = origin.y + std::max<LONG>(0, record.rect.bottom - record.rect.top - record.insets.top - record.insets.bottom);
    return client;
}

// Screen position of the window's top-level window, or (0,0) when that record is missing.
POINT TopLevelOffsetLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock())
{
    WindowRecord* top = system.FindLocked(TopLevelOfLocked(system, HandleFromValue<HWND>(record.handle)));
    RECT rect = top ? ScreenRectLocked(system, *top) : RECT {};
    return { rect.left, rect.top };
}

// The pixels a window covers on the screen: its rectangle, or the part of
// it that its window region (window coordinates) keeps.
Region ShapeOnScreenLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock())
{
    RECT rect = ScreenRectLocked(system, record);
    Region shape;
    if (!record.windowRegion || !platform::gfx::CopyRegion(record.windowRegion, shape))
        return Region(rect);
    // The window region is in window coordinates, so it is moved to the window's screen top-left
    // before the rectangle trims it.
    shape.Offset(rect.left, rect.top);
    shape.Intersect(Region(rect));
    return shape;
}

// What a DC of the window may touch, in its top-level surface's pixels. A
// window region clips the window's own painting and that of every window
// inside it, so a shaped child shows its parent's pixels outside its shape.
Region VisibleRegionLocked(WindowSystem& system, const WindowRecord& record, bool wholeWindow) REQUIRES(WindowSystemLock())
{
    // A hidden or minimised window gets an empty clip, so its DCs draw nothing.
    if (!IsVisibleLocked(system, record) || (record.style & WS_MINIMIZE))
        return Region();
    Region visible(wholeWindow ? ScreenRectLocked(system, record) : ClientScreenRectLocked(system, record));
    visible.Intersect(ShapeOnScreenLocked(system, record));
    // Every ancestor cuts the clip to its own client area and shape, so a child never draws over a
    // parent's frame.
    for (WindowRecord* ancestor = system.FindLocked(record.parent); ancestor; ancestor = system.FindLocked(ancestor->parent)) {
        visible.Intersect(Region(ClientScreenRectLocked(system, *ancestor)));
        visible.Intersect(ShapeOnScreenLocked(system, *ancestor));
    }
    // Only visible children are cut out. Each one is cut by its shape, not its full rectangle.
    if (record.style & WS_CLIPCHILDREN) {
        for (HWND child : record.children) {
            WindowRecord* childRecord = system.FindLocked(child);
            if (childRecord && (childRecord->style & WS_VISIBLE))
                visible.Subtract(ShapeOnScreenLocked(system, *childRecord));
        }
    }
    POINT offset = TopLevelOffsetLocked(system, record);
    // Converts screen pixels to surface pixels. For example, with the top-level at (200,100), a
    // screen point (210,130) becomes (10,30).
    visible.Offset(-offset.x, -offset.y);
    return visible;
}

// Uses the window's top-left for a whole-window DC and its client origin otherwise, both relative
// to the top-level surface.
POINT DcOriginLocked(WindowSystem& system, const WindowRecord& record, bool wholeWindow) REQUIRES(WindowSystemLock())
{
    POINT offset = TopLevelOffsetLocked(system, record);
    if (wholeWindow) {
        RECT rect = ScreenRectLocked(system, record);
        return { rect.left - offset.x, rect.top - offset.y };
    }
    POINT origin = ClientOriginLocked(system, record);
    return { origin.x - offset.x, origin.y - offset.y };
}

// The surface is created lazily at the top-level window's current size and shared by every window
// in that tree.
std::shared_ptr<platform::gfx::Surface> SurfaceOfLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock())
{
    WindowRecord* top = system.FindLocked(TopLevelOfLocked(system, HandleFromValue<HWND>(record.handle)));
    if (!top)
        return nullptr;
    if (!top->surface)
        top->surface = platform::gfx::Surface::Create(top->rect.right - top->rect.left, top->rect.bottom - top->rect.top);
    return top->surface;
}

// `region` is in client coordinates and is cut to the client size; an empty result adds nothing
// and wakes no queue. A non-empty result joins the update region and wakes the owning queue, which
// produces WM_PAINT. Children are invalidated too unless WS_CLIPCHILDREN is set without
// allChildren. Hidden children stop at the visibility check.
void InvalidateLocked(WindowSystem& system, WindowRecord& record, Region region, bool erase, bool allChildren) REQUIRES(WindowSystemLock())
{
    if (!IsVisibleLocked(system, record))
        return;
    RECT client {};
    RECT screen = ClientScreenRectLocked(system, record);
    client.right = screen.right - screen.left;
    client.bottom = screen.bottom - screen.top;
    region.Intersect(Region(client));
    if (region.IsEmpty())
        return;
    record.update.Union(region);
    record.erasePending = record.erasePending || erase;
    WindowSystem::WakeLocked(*record.queue);
    if ((record.style & WS_CLIPCHILDREN) && !allChildren)
        return;
    for (HWND child : record.children) {
        WindowRecord* childRecord = system.FindLocked(child);
        if (!childRecord)
            continue;
        Region childRegion = region;
        // Shifts the region into the child's client coordinates. For example, with the child at
        // (10,20) and insets of 1, the point (15,25) becomes (4,4).
        childRegion.Offset(-(childRecord->rect.left + childRecord->insets.left), -(childRecord->rect.top + childRecord->insets.top));
        InvalidateLocked(system, *childRecord, std::move(childRegion), erase, allChildren);
    }
}

// A null region clears everything. The erase flag is dropped only when nothing is left to update.
// With allChildren, every child's update region is cleared entirely.
void ValidateLocked(WindowSystem& system, WindowRecord& record, const Region* region, bool allChildren) REQUIRES(WindowSystemLock())
{
    if (region)
        record.update.Subtract(*region);
    else
        record.update.Clear();
    if (record.update.IsEmpty())
        record.erasePending = false;
    if (!allChildren)
        return;
    for (HWND child : record.children) {
        if (WindowRecord* childRecord = system.FindLocked(child))
            ValidateLocked(system, *childRecord, nullptr, true);
    }
}

// Gives every listed DC in the subtree its window's current origin and clip.
void RefreshSubtreeDCsLocked(WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock())
{
    for (auto& [dc, whole] : record.dcs)
        platform::gfx::UpdateSurfaceDC(dc, DcOriginLocked(system, record, whole), VisibleRegionLocked(system, record, whole));
    for (HWND child : record.children) {
        if (WindowRecord* childRecord = system.FindLocked(child))
            RefreshSubtreeDCsLocked(system, *childRecord);
    }
}

// Searches depth first, a parent before its children. A hidden window hides its whole subtree.
// Only windows on `queue` that pass the filter qualify.
HWND FindInSubtreeLocked(WindowSystem& system, HWND window, ThreadQueue& queue, HWND filter) REQUIRES(WindowSystemLock())
{
    WindowRecord* record = system.FindLocked(window);
    if (!record || !(record->style & WS_VISIBLE))
        return nullptr;
    if (record->queue.get() == &queue && !record->update.IsEmpty() && MatchesWindowFilterLocked(window, filter))
        return window;
    for (HWND child : record->children) {
        if (HWND found = FindInSubtreeLocked(system, child, queue, filter))
            return found;
    }
    return nullptr;
}

// Children and the pending state are copied under the record, and WM_PAINT is sent after the
// record is released. Children are painted only with allChildren, even when the parent itself had
// nothing pending. Returns false for a dead window.
bool PaintNow(HWND window, bool allChildren)
{
    std::vector<HWND> children;
    bool pending = false;
    const bool alive = WithWindowRecord(window, false, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        pending = !record.update.IsEmpty() && IsVisibleLocked(system, record);
        children = record.children;
        return true;
    });
    if (!alive)
        return false;
    if (pending)
        SendMessage(window, WM_PAINT, 0, 0);
    if (allChildren) {
        for (HWND child : children)
            PaintNow(child, true);
    }
    return true;
}

} // namespace

namespace platform::window {

HWND FindWindowToPaintLocked(ThreadQueue& queue, HWND filter)
{
    WindowSystem& system = WindowSystem::Get();
    for (HWND top : system.TopLevelLocked()) {
        if (HWND found = FindInSubtreeLocked(system, top, queue, filter))
            return found;
    }
    return nullptr;
}

// Moves every GetDC view in the tree of `window` to its window's current
// place and visible part.
void RefreshDCs(HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    // Starts at the top-level window, because a change to one window can move or reclip any DC in
    // its tree.
    if (WindowRecord* top = system.FindLocked(TopLevelOfLocked(system, window)))
        RefreshSubtreeDCsLocked(system, *top);
}

// The window is leaving the table: its views draw nothing from now on.
void DetachDCsLocked(WindowRecord& record)
{
    // A zero origin and an empty clip make each view draw nothing from now on.
    for (auto& [dc, whole] : record.dcs)
        platform::gfx::UpdateSurfaceDC(dc, POINT {}, Region());
    record.dcs.clear();
    // Only a top-level window owns the surface; children share their top-level's surface.
    if (record.surface && !record.parent)
        record.surface->MarkDestroyed();
}

std::shared_ptr<platform::gfx::Surface> SurfaceOfWindow(HWND window)
{
    return WithWindowRecord(window, std::shared_ptr<platform::gfx::Surface>(),
        [](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) { return SurfaceOfLocked(system, record); });
}

} // namespace platform::window

namespace {

BOOL InvalidateArea(HWND window, Region area, BOOL erase)
{
    return WithWindowRecord(window, FALSE, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        InvalidateLocked(system, record, std::move(area), erase, false);
        return TRUE;
    });
}

} // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    // A null rect becomes a 0x7FFF square, which InvalidateLocked cuts to the client size.
    return InvalidateArea(window, Region(rect ? *rect : RECT { 0, 0, 0x7FFF, 0x7FFF }), erase);
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    Region copy(RECT { 0, 0, 0x7FFF, 0x7FFF });
    // A null region invalidates everything. A region that cannot be copied fails with FALSE.
    if (region && !platform::gfx::CopyRegion(region, copy))
        return FALSE;
    return InvalidateArea(window, std::move(copy), erase);
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    return WithWindowRecord(window, FALSE, [rect](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        // A null rect validates the whole update region.
        Region region(rect ? *rect : RECT {});
        ValidateLocked(system, record, rect ? &region : nullptr, false);
        return TRUE;
    });
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL)
{
    // The erase argument is unused. The bounds are written even when the region is empty.
    return WithWindowRecord(window, FALSE, [rect](WindowRecord& record) {
        if (rect)
            *rect = record.update.Bounds();
        return record.update.IsEmpty() ? FALSE : TRUE;
    });
}

BOOL UpdateWindow(HWND window)
{
    return PaintNow(window, false) ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags)
{
    Region area(rect ? *rect : RECT { 0, 0, 0x7FFF, 0x7FFF });
    if (region && !platform::gfx::CopyRegion(region, area))
        return FALSE;
    const bool alive = WithWindowRecord(window, false, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        bool allChildren = flags & RDW_ALLCHILDREN;
        if (flags & RDW_INVALIDATE)
            InvalidateLocked(system, record, area, (flags & RDW_ERASE) != 0, allChildren);
        if (flags & RDW_VALIDATE)
            ValidateLocked(system, record, (rect || region) ? &area : nullptr, allChildren);
        return true;
    });
    if (!alive)
        return FALSE;
    // Painting runs only after the record has been released.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        PaintNow(window, (flags & RDW_ALLCHILDREN) != 0);
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = {};
    std::shared_ptr<platform::gfx::Surface> surface;
    POINT origin {};
    Region clip;
    bool erase = false;
    const bool alive = WithWindowRecord(window, false, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        // The update region is taken out and the erase flag cleared, so the window is no longer
        // pending. rcPaint stays in client coordinates.
        Region update = std::move(record.update);
        record.update = Region();
        erase = record.erasePending;
        record.erasePending = false;
        paint->rcPaint = update.Bounds();
        surface = SurfaceOfLocked(system, record);
        origin = DcOriginLocked(system, record, false);
        // The update region is shifted into surface pixels before it is intersected with the
        // visible clip.
        update.Offset(origin.x, origin.y);
        clip = VisibleRegionLocked(system, record, false);
        clip.Intersect(update);
        return true;
    });
    if (!alive)
        return nullptr;
    paint->hdc = platform::gfx::CreateSurfaceDC(surface, origin, clip);
    // fErase stays TRUE unless a pending erase was sent and WM_ERASEBKGND returned nonzero. The
    // returned DC is not in dcs, so RefreshDCs leaves it alone.
    paint->fErase = TRUE;
    if (erase && paint->hdc)
        paint->fErase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return FALSE;
    // The window argument is unused.
    return platform::gfx::ReleaseSurfaceDC(paint->hdc);
}

namespace {

HDC CreateWindowViewDC(HWND window, bool wholeWindow)
{
    // A null window gives a memory DC, which is not listed in any window's dcs.
    if (!window)
        return CreateCompatibleDC(nullptr);
    return WithWindowRecord(window, HDC {}, [wholeWindow](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) {
        HDC dc = platform::gfx::CreateSurfaceDC(SurfaceOfLocked(system, record), DcOriginLocked(system, record, wholeWindow),
            VisibleRegionLocked(system, record, wholeWindow));
        // Listed with its whole-window flag, so RefreshDCs can rebuild its origin and clip.
        if (dc)
            record.dcs.emplace_back(dc, wholeWindow);
        return dc;
    });
}

} // namespace

HDC GetDC(HWND window)
{
    return CreateWindowViewDC(window, false);
}

HDC GetWindowDC(HWND window)
{
    return CreateWindowViewDC(window, true);
}

int ReleaseDC(HWND window, HDC dc)
{
    // Removes the DC from the window's list, which does nothing for a dead window. It then
    // releases a surface DC, or falls back to DeleteDC for the memory DC from GetDC(nullptr).
    WithWindowRecord(window, size_t { 0 }, [dc](WindowRecord& record) {
        return std::erase_if(record.dcs, [dc](const std::pair<HDC, bool>& entry) { return entry.first == dc; });
    });
    if (platform::gfx::ReleaseSurfaceDC(dc))
        return 1;
    return DeleteDC(dc) ? 1 : 0;
}
