#pragma once

// The resize border of a skinned dialog: which zone of the 6-pixel band
// along the client rectangle's edges a point lies in, and the hit-test code
// and system cursor of that zone.

#include "platform/base/WinTypes.h"

constexpr int kResizeBorderWidth = 6;

struct ResizeZone {
    // HTTOPLEFT ... HTRIGHT; 0 (HTNOWHERE) inside, where nothing happens.
    LRESULT hitTest = 0;
    // The system cursor id (IDC_SIZENWSE ...); 0 inside.
    WORD cursorId = 0;
};

// Corners first, then the top and bottom edges away from the corners, then
// the left and right edges.
ResizeZone FindResizeZone(int x, int y, int clientWidth, int clientHeight);
