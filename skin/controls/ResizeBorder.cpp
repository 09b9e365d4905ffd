/*
 * Classifies a client point against the resize border: corners are tested first, then the top and
 * bottom edges, then left and right. A point in no zone gets an empty ResizeZone.
 */
#include "skin/controls/ResizeBorder.h"

#include "platform/window/core/WindowMessages.h"
#include "platform/window/input/Input.h"

namespace {

WORD CursorId(LPCSTR systemCursor)
{
    // System cursor IDs are integer resources, so the pointer's value is the ID that
    // MAKEINTRESOURCE turns back into a name.
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(systemCursor));
}

} // namespace

ResizeZone FindResizeZone(int x, int y, int clientWidth, int clientHeight)
{
    const bool nearLeft = x <= kResizeBorderWidth;
    const bool nearTop = y <= kResizeBorderWidth;
    const bool nearRight = clientWidth - x <= kResizeBorderWidth;
    const bool nearBottom = clientHeight - y <= kResizeBorderWidth;

    // A point within the border width of both the left and top edges gets HTTOPLEFT before any
    // edge test.
    if (nearLeft && nearTop)
        return { HTTOPLEFT, CursorId(IDC_SIZENWSE) };
    if (nearRight && nearTop)
        return { HTTOPRIGHT, CursorId(IDC_SIZENESW) };
    if (nearLeft && nearBottom)
        return { HTBOTTOMLEFT, CursorId(IDC_SIZENESW) };
    if (nearRight && nearBottom)
        return { HTBOTTOMRIGHT, CursorId(IDC_SIZENWSE) };
    if (!nearLeft && !nearRight && nearTop)
        return { HTTOP, CursorId(IDC_SIZENS) };
    if (!nearLeft && !nearRight && nearBottom)
        return { HTBOTTOM, CursorId(IDC_SIZENS) };
    if (nearLeft)
        return { HTLEFT, CursorId(IDC_SIZEWE) };
    if (nearRight)
        return { HTRIGHT, CursorId(IDC_SIZEWE) };
    return {};
}
