/*
 * Declares the GDI+ names that drawing and image code compiles against: handle and scalar aliases,
 * numbered enums, flag constants and plain structs for colours, rectangles, locked bitmap pixels,
 * image properties and colour matrices. Color packs its four channels into one 32-bit ARGB value,
 * alpha in the top byte. Structs and enums here hold values only. The start-up pair is the one
 * declared operation.
 */
#pragma once

// GDI+ value types and constants, with the platform's values.

#include "platform/base/WinTypes.h"

#include <algorithm>
#include <cstdint>

// Gives HPALETTE a pointer type of its own, so it does not convert to or from other handle types;
// the member only gives the struct a body.
struct HPALETTE__ {
    int unused;
};
using HPALETTE = HPALETTE__*;
using PROPID = ULONG;

namespace Gdiplus {

using ARGB = DWORD;
using REAL = float;
using PixelFormat = INT;

// Ok is 0, so a Status converts to false exactly on success, and any other value is some failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };
enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum InterpolationMode {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};
// The styles are single bits and combine with |, so bold italic is 1 | 2 = 3; regular is the
// absence of all bits.
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4, FontStyleStrikeout = 8 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};
// Read and write are separate bits, so a read-write lock passes 1 | 2 = 3.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2 };
// Only tiling exists: a texture brush of another mode fails.
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };


// Stores one packed 32-bit value; each accessor shifts its channel down and truncates it to a
// byte. For example, Color(0x80, 0x12, 0x34, 0x56) holds 0x80123456, and GetR gives 0x12.
class Color {
public:
    Color() = default;
    // Explicit, so a plain integer is not silently taken as a packed colour.
    explicit Color(ARGB argb)
        : m_argb(argb)
    {
    }
    // The three-channel form is fully opaque: alpha is 255.
    Color(BYTE r, BYTE g, BYTE b)
        : Color(255, r, g, b)
    {
    }
    Color(BYTE a, BYTE r, BYTE g, BYTE b)
        : m_argb((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | b)
    {
    }
    ARGB GetValue() const { return m_argb; }
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }

private:
    // A default-built Color is opaque black: alpha 0xFF and every colour channel 0.
    ARGB m_argb = 0xFF000000;
};

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

// `value` points to `length` bytes, read as `type` says; a frame delay is PropertyTagFrameDelay
// with PropertyTagTypeLong.
struct PropertyItem {
    PROPID id;
    ULONG length;
    WORD type;
    void* value;
};

constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr WORD PropertyTagTypeLong = 4;

struct ColorMatrix {
    REAL m[5][5];
};

// The defaults request version 1 with no debug callback, and they leave the background thread and
// external codecs unsuppressed.
struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// No state to set up: both calls succeed and do nothing.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

} // namespace Gdiplus

// The frame dimensions of multi-frame images.
extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;

constexpr WORD LANG_NEUTRAL = 0x00;
