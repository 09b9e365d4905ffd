#pragma once

// Window shapes cut from an image's transparency: every pixel whose alpha
// is not 0 belongs to the shape.

#include "platform/base/WinTypes.h"

namespace Gdiplus {
class Bitmap;
}

// The opaque pixels of the area (x, y, width, height) of the image, in
// image coordinates, as one rectangle per horizontal run. A pixel outside
// the image counts as opaque. Null without an image or for one without
// pixels; the caller owns the region.
HRGN BuildRegionFromAlpha(Gdiplus::Bitmap* image, int x, int y, int width, int height);

// Shapes `window` after an area of the image; the area's fields hold x, y,
// width and height. The window owns the region from then on.
// An empty shape (a failed or fully transparent image) is not applied, so
// the window never vanishes.
void ApplyImageRegion(HWND window, Gdiplus::Bitmap* image, const RECT& area);
