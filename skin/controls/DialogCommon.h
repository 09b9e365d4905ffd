#pragma once

// What every borderless skinned dialog shares: the minimum tracking size,
// the resize border and the rounded window region. It has no virtual
// functions and needs the window only when its routines are called, so a
// dialog fills it in its constructor. UI-thread code.

#include "platform/base/WinTypes.h"
#include "platform/window/core/WindowPlacement.h"

struct CornerDiameters {
    int topLeft = 0;
    int topRight = 0;
    int bottomLeft = 0;
    int bottomRight = 0;
};

// The window shape for a window of `width` x `height`: the rectangle with
// each corner whose diameter is not 0 cut round. The ellipses of the right
// corners sit one pixel further right, as the skins were drawn for. The
// caller owns the region.
HRGN CreateRoundCornerRegion(int width, int height, const CornerDiameters& corners);

class CDialogCommon {
public:
    CDialogCommon() = default;

    // A press in the resize border starts the system's sizing loop for its
    // zone (synchronously); elsewhere nothing happens. Client coordinates.
    void OnResizeButtonDown(HWND window, int x, int y);
    // Shows the sizing cursor of the zone under the point, if any.
    void OnResizeMouseMove(HWND window, int x, int y);
    // WM_MOUSEMOVE with `flags`: with no button or key down in a resizable
    // window, the sizing cursor as above (TRUE); otherwise nothing (FALSE),
    // and the move gets the default handling.
    BOOL OnResizeHover(HWND window, UINT flags, int x, int y);
    // Sets the window's region from its current size and the corner
    // diameters; with all diameters 0 a plain rectangle. The window owns it.
    void ApplyRoundCorners(HWND window);
    // WM_GETMINMAXINFO: at most the full screen with a frame and a caption;
    // the minimum tracking size when both are set.
    void LimitTrackSize(MINMAXINFO* info) const;
    // A double click at (x, y) in the top `captionHeight` pixels (0: none)
    // of a window that may be maximised maximises it, or restores it.
    static void OnCaptionDoubleClick(HWND window, int captionHeight, int x, int y);

    // Used only when both are greater than 0.
    int m_nMinTrackWidth = 0;
    int m_nMinTrackHeight = 0;
    BOOL m_bResizable = FALSE;
    CornerDiameters m_corners;
};
