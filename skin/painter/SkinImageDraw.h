#pragma once

// Drawing one painter element: a nine-part sliced piece, a placed image and
// a rounded frame. Each call loads the image it draws and frees it again;
// an image that does not load, or an area without pixels, draws nothing.
// GDI+ drawing smooths with anti-aliasing and high-quality bicubic
// interpolation, as the skins were made for.

#include "skin/painter/SkinRecords.h"

class CDC;

// The slice sizes of a piece over an image of `width` x `height` after its
// rotate-flip: -1 margins take their default split, and margins are cut so
// that they fit the image.
struct SliceMargins {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};
SliceMargins ResolveSliceMargins(const SkinImagePiece& piece, int width, int height);

// The piece's nine parts: the corners unscaled, the edges and the centre
// stretched or tiled by its draw mode. Margins that do not fit the image
// are cut to it.
void DrawImagePiece(CDC* dc, SkinImagePiece piece);

// A placed image in a client rectangle whose edges its negative and full
// coordinates refer to.
void DrawRotatedImage(CDC* dc, int clientLeft, int clientTop, int clientRight, int clientBottom, SkinRotatedImage image);

// Concentric rounded rectangles, one pixel apart, the first colour the
// outermost ring and the last the filled inside.
void DrawRoundFrame(CDC* dc, std::vector<COLORREF> colours, int ellipseWidth, int ellipseHeight, int left, int top,
    int right, int bottom);
