// HRGN objects over `Region`.

#include "platform/base/Lock.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"

using namespace platform::gfx;

namespace {

// One rectangle is a simple region and more are a complex one; an L shape made of two rectangles
// is COMPLEXREGION.
int KindOf(const Region& region)
{
    if (region.IsEmpty())
        return NULLREGION;
    return region.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return CreateRegionHandle(Region(RECT { left, top, right, bottom }));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return CreateRegionHandle(Region::Ellipse(RECT { left, top, right, bottom }));
}

int CombineRgn(HRGN destHandle, HRGN firstHandle, HRGN secondHandle, int mode)
{
    auto dest = FindRegion(destHandle);
    // Both operands are copied first, so dest may also be a source, as in CombineRgn(a, a, b,
    // RGN_OR), and only dest's lock is taken, for the write.
    Region first;
    if (!dest || !CopyRegion(firstHandle, first))
        return ERROR;
    Region second;
    // RGN_COPY never looks up the second handle, so it may be null.
    if (mode != RGN_COPY && !CopyRegion(secondHandle, second))
        return ERROR;
    switch (mode) {
    case RGN_AND:
        first.Intersect(second);
        break;
    case RGN_OR:
        first.Union(second);
        break;
    case RGN_XOR:
        first.Xor(second);
        break;
    case RGN_DIFF:
        first.Subtract(second);
        break;
    case RGN_COPY:
        break;
    default:
        // An unknown mode fails before dest is changed.
        return ERROR;
    }
    int kind = KindOf(first);
    platform::LockGuard guard(dest->lock);
    dest->region = std::move(first);
    return kind;
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    auto region = FindRegion(handle);
    if (!region)
        return FALSE;
    platform::LockGuard guard(region->lock);
    return region->region.Contains(x, y);
}

int GetRgnBox(HRGN handle, LPRECT rect)
{
    auto region = FindRegion(handle);
    if (!region || !rect)
        return ERROR;
    // Bounds and kind are read under one lock so they describe the same region.
    platform::LockGuard guard(region->lock);
    *rect = region->region.Bounds();
    return KindOf(region->region);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region first;
    Region second;
    // Both regions are copied and compared by value with Region's ==, so distinct handles over
    // equal regions compare equal.
    if (!CopyRegion(a, first) || !CopyRegion(b, second))
        return ERROR;
    return first == second;
}
