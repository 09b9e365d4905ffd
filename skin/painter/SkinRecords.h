#pragma once

// The records a skinned window's painter keeps: sliced pieces, rounded
// frames, placed images and texts. They are plain values, copied in and
// out by value. An element that holds a caller's image holds it through a
// shared, never-modified bitmap, so copies of the element share it and the
// last copy to go frees it; drawing always works on a further copy.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gfx/GdiplusTypes.h"

#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

// Where an element takes its image from.
enum SkinImageSource : int {
    SkinImageSourceResource = 0,
    SkinImageSourceFile = 1,
    SkinImageSourceObject = 2,
};

// How the edges and centre of a piece, or a placed image whose size differs
// from its source, are filled. Any other value fills nothing.
enum SkinDrawMode : int {
    SkinDrawModeGdiStretch = 0,
    SkinDrawModeGdiplusStretch = 1,
    SkinDrawModeTiled = 2,
};

// Which part of a `SkinImageElement` is in use.
enum SkinElementKind : int {
    SkinElementPiece = 0,
    SkinElementFrame = 1,
    SkinElementPlaced = 2,
};

using SkinImageObject = std::shared_ptr<const Gdiplus::Bitmap>;

// A nine-part sliced image stretched or tiled over a rectangle.
struct SkinImagePiece {
    UINT resourceId = 0;
    CString filePath;
    CString resourceType;
    // Slice sizes; -1 takes the default split of the image.
    int topMargin = -1;
    int bottomMargin = -1;
    int leftMargin = -1;
    int rightMargin = -1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The destination follows the client rectangle at every draw.
    BOOL wholeClient = FALSE;
    SkinImageObject image;
    int source = SkinImageSourceResource;
    int drawMode = SkinDrawModeGdiStretch;
    int rotateFlip = 0;
};

// Concentric rounded rectangles of solid colours, the first the outermost.
struct SkinFramePiece {
    std::vector<COLORREF> colours;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    BOOL wholeClient = FALSE;
};

// An image, whole or a section of it, placed in the client area.
struct SkinRotatedImage {
    UINT resourceId = 0;
    CString filePath;
    CString resourceType;
    // Negative left and right count back from the client's right edge,
    // negative top and bottom from its bottom edge; a right or bottom of 0
    // means the natural size.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // A source right equal to its left is the whole width, a bottom equal
    // to its top the whole height.
    int sourceLeft = 0;
    int sourceTop = 0;
    int sourceRight = 0;
    int sourceBottom = 0;
    BOOL fullWidth = FALSE;
    BOOL fullHeight = FALSE;
    SkinImageObject image;
    int source = SkinImageSourceResource;
    int drawMode = SkinDrawModeGdiStretch;
    int rotateFlip = 0;
};

// One image element; only the part its kind names is used.
struct SkinImageElement {
    SkinImagePiece piece;
    SkinFramePiece frame;
    SkinRotatedImage placed;
    int kind = SkinElementPiece;
};

// Alignment bits of a text; the first bit of each group that is set wins.
constexpr int SkinAlignTop = 0x1;
constexpr int SkinAlignLeft = 0x2;
constexpr int SkinAlignCenter = 0x4;
constexpr int SkinAlignRight = 0x8;
constexpr int SkinAlignMiddle = 0x10;
constexpr int SkinAlignBottom = 0x20;

// One text item.
struct SkinTextElement {
    CString text;
    CString fontFace;
    float size = 0; // points
    Gdiplus::ARGB colour = 0xFF000000;
    int style = 0; // FontStyle bits
    float glowSize = 0;
    Gdiplus::ARGB glowColour = 0xFF000000;
    BOOL shadow = FALSE;
    int shadowDx = 0;
    int shadowDy = 0;
    Gdiplus::ARGB shadowColour = 0x80000000;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int alignment = 0;
    // Negative x or y count from the window's right or bottom edge; a width
    // or height of 0 or less becomes the window's.
    BOOL relativeToWindow = FALSE;
    BOOL ellipsis = FALSE;
};

// Texts drawn as one run on a line: the first at its own place, each
// following one right after the text before it.
using SkinTextGroup = std::vector<SkinTextElement>;

// The frame timing of an image.
struct ImageFrameInfo {
    std::vector<int> delays; // milliseconds, one per frame
    int frameCount = 0;
};
