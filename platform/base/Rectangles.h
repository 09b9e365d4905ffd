#pragma once

// The platform's rectangle functions over RECT and POINT. Rectangles hold
// their left and top edges and exclude their right and bottom ones.

#include "platform/base/WinTypes.h"

// Left and top edges inside, right and bottom edges outside.
constexpr BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top
        && point.y < rect->bottom;
}

// Moves the left and top edges out by dx and dy and the right and bottom
// edges by the same; negative values shrink. FALSE for a null rectangle.
constexpr BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}
