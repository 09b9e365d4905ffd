#pragma once

// GDI+ as the system uses it: bitmaps (from streams, files, HBITMAPs, icons
// and memory), clone, rotate-flip, pixel access; Graphics on a DC with
// DrawImage (source rectangles, colour matrices), lines, fills (a colour or
// a tiled texture) and text.
// Bitmaps keep straight ARGB. A Graphics draws through its DC at every
// call, so it honours the DC's origin and clip and draws nothing once the
// DC is dead (the call reports InvalidParameter). An object that failed to
// build reports it through GetLastStatus and behaves as empty. One object
// is meant for one thread at a time.

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/GlobalMemory.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::gfx {
class TextLayout;
}
using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;

namespace Gdiplus {

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    // The status of the last call, reset to Ok by reading it.
    Status GetLastStatus() const;
    Status RotateFlip(RotateFlipType type);

    UINT GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensions, UINT count) const;
    UINT GetFrameCount(const GUID* dimension) const;
    Status SelectActiveFrame(const GUID* dimension, UINT index);
    // PropertyTagFrameDelay only: one 32-bit delay per frame, 1/100 s.
    UINT GetPropertyItemSize(PROPID id) const;
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* item) const;

    // Straight ARGB rows of the active frame; for the layer's own drawing.
    const std::uint32_t* PixelsForDrawing() const;
    // The whole active frame premultiplied (opaque for PixelFormat32bppRGB),
    // with a reference the caller releases; made once and kept until the
    // pixels or the active frame change. Null without pixels. For the
    // layer's own drawing.
    cairo_surface_t* PremultipliedForDrawing() const;

protected:
    Image();
    struct Frames;
    std::unique_ptr<Frames> m_frames;
    mutable Status m_lastStatus = Ok;
    Status Fail(Status status) const;
};

class Bitmap : public Image {
public:
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
    // Copies `scan0` (rows of `stride` bytes); ARGB or RGB.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    ~Bitmap() override;

    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromFile(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
    // Copies the pixels; PixelFormat32bppRGB, drawn opaque, with the fourth
    // byte kept as it was.
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromHICON(HICON icon);

    // A deep copy of a part; null when the part lies outside or the format
    // is not the bitmap's.
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

    Status GetPixel(INT x, INT y, Color* colour) const;
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    // Composited over `background`; the HBITMAP is opaque.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;

private:
    Bitmap();
    // Takes the frames of the decoded image, or fails with the decoder's status.
    void Decode(std::span<const std::uint8_t> bytes);
    std::vector<std::uint32_t> m_locked;
    Rect m_lockedRect;
    bool m_lockedForWrite = false;
};

class ImageAttributes {
public:
    ImageAttributes() = default;
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
        ColorAdjustType type = ColorAdjustTypeDefault);
    const ColorMatrix* Matrix() const { return m_hasMatrix ? &m_matrix : nullptr; }

private:
    ColorMatrix m_matrix {};
    bool m_hasMatrix = false;
};

class Brush {
public:
    virtual ~Brush() = default;
    // The colour a text is drawn in with this brush.
    virtual ARGB Colour() const = 0;
    Status GetLastStatus() const { return m_status; }
    // For the layer's own drawing: the brush as cairo's source (the colour,
    // unless a brush has more).
    virtual void SetAsSource(cairo_t* cr) const;

protected:
    Status m_status = Ok;
};

class SolidBrush final : public Brush {
public:
    explicit SolidBrush(const Color& colour)
        : m_colour(colour)
    {
    }
    ARGB Colour() const override { return m_colour.GetValue(); }
    Status SetColor(const Color& colour)
    {
        m_colour = colour;
        return Ok;
    }

private:
    Color m_colour;
};

// A brush of unscaled copies of a part of an image, tiled from the world's
// origin (moved by TranslateTransform). The part is copied when the brush
// is made. Text drawn with it is black.
class TextureBrush final : public Brush {
public:
    // InvalidParameter for no image, a mode other than tiling, or a part
    // that is empty or not inside the image.
    TextureBrush(Image* image, WrapMode mode, const Rect& part);
    ~TextureBrush() override;
    TextureBrush(const TextureBrush&) = delete;
    TextureBrush& operator=(const TextureBrush&) = delete;

    Status TranslateTransform(REAL dx, REAL dy);
    ARGB Colour() const override { return 0xFF000000; }
    void SetAsSource(cairo_t* cr) const override;

private:
    cairo_surface_t* m_tile = nullptr;
    REAL m_dx = 0;
    REAL m_dy = 0;
};

class Pen {
public:
    explicit Pen(const Color& colour, REAL width = 1.0f)
        : m_colour(colour)
        , m_width(width)
    {
    }
    ARGB Colour() const { return m_colour.GetValue(); }
    REAL Width() const { return m_width; }
    Status GetLastStatus() const { return Ok; }

private:
    Color m_colour;
    REAL m_width;
};

class FontFamily {
public:
    FontFamily() = default;
    // FontFamilyNotFound when the face is not installed.
    explicit FontFamily(const WCHAR* name);
    static const FontFamily* GenericSansSerif();
    Status GetLastStatus() const { return m_status; }
    const std::string& Family() const { return m_family; }

private:
    std::string m_family;
    Status m_status = FontFamilyNotFound;
};

class Font {
public:
    // UnitPoint (at 96 DPI) or UnitPixel.
    Font(const FontFamily* family, REAL size, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Status GetLastStatus() const { return m_status; }
    const std::string& Family() const { return m_family; }
    REAL PixelSize() const { return m_pixelSize; }
    INT Style() const { return m_style; }

private:
    std::string m_family;
    REAL m_pixelSize = 0;
    INT m_style = 0;
    Status m_status = Ok;
};

class StringFormat {
public:
    explicit StringFormat(INT flags = 0, WORD language = LANG_NEUTRAL) { }
    Status SetAlignment(StringAlignment align)
    {
        m_alignment = align;
        return Ok;
    }
    Status SetLineAlignment(StringAlignment align)
    {
        m_lineAlignment = align;
        return Ok;
    }
    Status SetTrimming(StringTrimming trimming)
    {
        m_trimming = trimming;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_alignment; }
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }
    StringTrimming GetTrimming() const { return m_trimming; }
    Status GetLastStatus() const { return Ok; }

private:
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
};

class Graphics {
public:
    explicit Graphics(HDC dc);
    static Graphics* FromHDC(HDC dc);
    Status GetLastStatus() const;

    Status SetSmoothingMode(SmoothingMode mode);
    Status SetInterpolationMode(InterpolationMode mode);
    // Grid-fit hints and the system default fit glyphs to whole pixels;
    // AntiAlias and SingleBitPerPixel place them exactly. Measuring follows
    // the hint too.
    Status SetTextRenderingHint(TextRenderingHint hint);

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const Rect& dest);
    // The unscaled form: the source part placed at (x, y).
    Status DrawImage(Image* image, INT x, INT y, INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight, Unit unit);
    // Source-over; a negative size draws nothing.
    Status DrawImage(Image* image, const Rect& dest, INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight, Unit unit,
        const ImageAttributes* attributes = nullptr, void* callback = nullptr, void* callbackData = nullptr);

    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const Rect& rect);

    // A length of -1 means up to the terminator. A layout width or height of
    // 0 is unbounded.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
        const Brush* brush);
    // The bounds DrawString covers with the same arguments.
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
        RectF* bounds, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr);

private:
    struct LaidOutText;
    const platform::gfx::TextLayout& LayoutOf(const WCHAR* text, INT length, const Font& font, const RectF& box,
        const StringFormat* format);

    HDC m_dc;
    SmoothingMode m_smoothing = SmoothingModeNone;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    mutable Status m_lastStatus = Ok;
    // The last text laid out, kept for a measure of the same text.
    std::shared_ptr<LaidOutText> m_lastText;
    Status Record(Status status) const;
};

} // namespace Gdiplus
