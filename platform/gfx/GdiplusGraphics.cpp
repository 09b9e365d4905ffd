/*
 * Draws GDI+ calls onto a device context through cairo. Each drawing call opens a DcPainter on its
 * HDC, turns the request into a cairo source and path, then fills or strokes it, and records any
 * failure for GetLastStatus. Images become premultiplied cairo surfaces through SourceSurface,
 * optionally passed through an ImageAttributes colour matrix, and brushes set themselves as the
 * cairo source. Text goes through LayoutOf, which builds a TextLayout from the font, format and
 * hint and keeps the most recent one, so a MeasureString after a DrawString of the same request
 * reuses the drawn layout.
 */
#include "platform/base/Utf.h"
#include "platform/gfx/CairoObjects.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/gfx/internal/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Gdiplus {

using platform::gfx::DcPainter;

// Any non-null token is set to 1; nothing is started, so GdiplusShutdown has nothing to undo.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*)
{
    if (token)
        *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) { }

namespace {

// Clamps first so that a matrix result outside 0..1 saturates: 1.2 gives 255, -0.1 gives 0, and
// 0.5 rounds away from zero to 128.
std::uint8_t Clamp(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// Treats the pixel as the row vector (R, G, B, A, 1) in 0..1 and multiplies it by the 5x5 matrix,
// so column j gives output channel j and row 4 adds a constant offset. For example, an identity
// matrix with m[3][3] = 0.5 turns 0xFF336699 into 0x80336699, because alpha 1.0 * 0.5 rounds to
// 128.
std::uint32_t ApplyMatrix(std::uint32_t pixel, const ColorMatrix& m)
{
    double in[5] = { ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0, (pixel >> 24) / 255.0, 1 };
    double out[4];
    for (int j = 0; j < 4; ++j) {
        out[j] = 0;
        for (int i = 0; i < 5; ++i)
            out[j] += in[i] * m.m[i][j];
    }
    return (std::uint32_t(Clamp(out[3])) << 24) | (std::uint32_t(Clamp(out[0])) << 16) | (std::uint32_t(Clamp(out[1])) << 8)
        | Clamp(out[2]);
}

// The source part as a premultiplied cairo surface; pixels outside the
// image are transparent.
cairo_surface_t* SourceSurface(const Image& image, int sourceX, int sourceY, int width, int height, const ColorMatrix* matrix)
{
    // The whole image, drawn as it is, is premultiplied once per image.
    bool whole = sourceX == 0 && sourceY == 0 && width == static_cast<int>(image.GetWidth())
        && height == static_cast<int>(image.GetHeight());
    if (whole && !matrix) {
        if (cairo_surface_t* surface = image.PremultipliedForDrawing())
            return surface;
    }
    // Any other part gets a fresh surface of the requested size; if cairo fails it returns an
    // error surface, which is passed back so the caller still releases one reference.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t* pixels = image.PixelsForDrawing();
    int imageWidth = static_cast<int>(image.GetWidth());
    int imageHeight = static_cast<int>(image.GetHeight());
    bool opaque = image.GetPixelFormat() == PixelFormat32bppRGB;
    // A new surface is transparent, so only the part that lies on the image
    // is written.
    int fromX = std::max(sourceX, 0);
    // The loop is clipped to the image. With sourceX = -2 and width 10 on a 5-wide image, columns
    // 0..4 go to row[2..6] and row[0..1] stay transparent.
    int toX = std::min(sourceX + width, imageWidth);
    int fromY = std::max(sourceY, 0);
    int toY = std::min(sourceY + height, imageHeight);
    for (int iy = fromY; iy < toY; ++iy) {
        // Rows are addressed relative to the requested part, stepping by cairo's stride rather
        // than by the width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(iy - sourceY) * stride);
        const std::uint32_t* line = pixels + static_cast<size_t>(iy) * imageWidth;
        for (int ix = fromX; ix < toX; ++ix) {
            std::uint32_t pixel = line[ix];
            // Alpha is forced before the matrix runs, so for RGB bitmaps the matrix sees an opaque
            // input.
            if (opaque)
                pixel |= 0xFF000000;
            if (matrix)
                pixel = ApplyMatrix(pixel, *matrix);
            // cairo's ARGB32 format wants premultiplied pixels, while images keep straight ones.
            row[ix - sourceX] = platform::gfx::Premultiply(pixel);
        }
    }
    // cairo requires this after its surface memory has been written directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

void SetArgb(cairo_t* cr, ARGB argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

// Near, and any value other than Center and Far, maps to Near.
platform::gfx::TextAlign AlignOf(StringAlignment align)
{
    switch (align) {
    case StringAlignmentCenter:
        return platform::gfx::TextAlign::Center;
    case StringAlignmentFar:
        return platform::gfx::TextAlign::Far;
    default:
        return platform::gfx::TextAlign::Near;
    }
}

// Grid-fit hints (and the system default, grid-fitted on the platform)
// fit glyphs to whole pixels; the others draw them where they fall. The
// single-bit hints draw without anti-aliasing.
void ApplyHint(TextRenderingHint hint, platform::gfx::TextOptions& options)
{
    // Only AntiAlias and SingleBitPerPixel place glyphs exactly; every other hint,
    // ClearTypeGridFit included, fits them to the grid.
    const bool smooth = hint == TextRenderingHintAntiAlias || hint == TextRenderingHintSingleBitPerPixel;
    options.hinting = smooth ? platform::gfx::TextHinting::Smooth : platform::gfx::TextHinting::GridFit;
    // ClearType hints get grey anti-aliasing, since no sub-pixel mode is chosen here.
    const bool singleBit = hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit;
    options.antialias = singleBit ? platform::gfx::TextAntialias::None : platform::gfx::TextAntialias::Grey;
}

} // namespace

// What a layout is made from; equal requests give equal layouts.
struct Graphics::LaidOutText {
    std::string text;
    platform::gfx::TextFont font;
    platform::gfx::TextOptions options;
    platform::gfx::TextBox box;
    // Built from the fields above and owned here; SameRequest does not look at it.
    std::unique_ptr<platform::gfx::TextLayout> layout;

    // Compares everything that feeds the layout, so a change of text, font style, alignment,
    // ellipsis, hint or box forces a new layout.
    bool SameRequest(const LaidOutText& other) const
    {
        return text == other.text && font == other.font && options == other.options && box == other.box;
    }
};

// Returns a reference into m_lastText, which stays valid only until a later call replaces it, so
// callers use it at once.
const platform::gfx::TextLayout& Graphics::LayoutOf(const WCHAR* text, INT length, const Font& font, const RectF& box,
    const StringFormat* format)
{
    auto request = std::make_shared<LaidOutText>();
    // A negative length counts up to the terminator; otherwise exactly length UTF-16 units are
    // taken.
    std::u16string_view wide = length < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<size_t>(length));
    request->text = platform::utf::EncodeUtf8(wide);
    request->font.family = font.Family();
    request->font.pixelSize = font.PixelSize();
    // Each style bit maps to its own flag, so combined styles such as bold italic carry through.
    request->font.bold = font.Style() & FontStyleBold;
    request->font.italic = font.Style() & FontStyleItalic;
    request->font.underline = font.Style() & FontStyleUnderline;
    request->font.strikeOut = font.Style() & FontStyleStrikeout;
    // Without a format, only the hint is set on the options.
    if (format) {
        request->options.horizontal = AlignOf(format->GetAlignment());
        request->options.vertical = AlignOf(format->GetLineAlignment());
        StringTrimming trimming = format->GetTrimming();
        // Any of the three ellipsis trimmings turns the ellipsis on; all other trimmings are
        // treated alike.
        request->options.ellipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord
            || trimming == StringTrimmingEllipsisPath;
    }
    // The hint is part of the request, so changing SetTextRenderingHint gives a new layout for the
    // same text.
    ApplyHint(m_textHint, request->options);
    // A negative width or height becomes 0, which counts as unbounded, so a width of -5 lays out
    // like a width of 0.
    request->box = { box.X, box.Y, std::max<double>(box.Width, 0), std::max<double>(box.Height, 0) };
    // A measure right after a draw of the same text (how texts are drawn
    // and then hit-tested) takes the draw's layout.
    if (m_lastText && m_lastText->SameRequest(*request))
        return *m_lastText->layout;
    // Only one layout is kept; a different request replaces the previous one.
    request->layout = std::make_unique<platform::gfx::TextLayout>(request->text, request->font, request->options, request->box);
    m_lastText = std::move(request);
    return *m_lastText->layout;
}

FontFamily::FontFamily(const WCHAR* name)
{
    // A null name is reported as a caller error rather than as a missing face.
    if (!name) {
        m_status = InvalidParameter;
        return;
    }
    m_family = platform::gfx::MapFontFace(platform::utf::EncodeUtf8(name));
    // MapFontFace gives an empty name when no installed face matches.
    m_status = m_family.empty() ? FontFamilyNotFound : Ok;
}

const FontFamily* FontFamily::GenericSansSerif()
{
    // Built on first use and never freed, so every caller shares one pointer for the life of the
    // program; C++ runs a local static's initialiser only once, even with several threads.
    static const FontFamily* family = [] {
        auto* generic = new FontFamily();
        generic->m_family = platform::gfx::GenericSansSerif();
        generic->m_status = Ok;
        return generic;
    }();
    return family;
}

Font::Font(const FontFamily* family, REAL size, INT style, Unit unit)
{
    // A missing or failed family leaves the font with an empty family, a size of 0 and status
    // FontFamilyNotFound.
    if (!family || family->GetLastStatus() != Ok) {
        m_status = FontFamilyNotFound;
        return;
    }
    // The negated test also rejects NaN; sizes above 2000 and units other than points and pixels
    // give InvalidParameter.
    if (!(size > 0) || size > 2000 || (unit != UnitPoint && unit != UnitPixel)) {
        m_status = InvalidParameter;
        return;
    }
    m_family = family->Family();
    // Points become pixels at 96 DPI: 12 points gives 12 * 96 / 72 = 16 pixels.
    m_pixelSize = unit == UnitPoint ? size * 96.0f / 72.0f : size;
    m_style = style;
}

Graphics::Graphics(HDC dc)
    : m_dc(dc)
{
    // An unknown DC is recorded but kept; each drawing call looks it up again and fails on its
    // own.
    if (!platform::gfx::FindDC(dc))
        m_lastStatus = InvalidParameter;
}

Graphics* Graphics::FromHDC(HDC dc)
{
    return new Graphics(dc);
}

Status Graphics::GetLastStatus() const
{
    // Reading the status resets it to Ok, so a second call returns Ok unless something failed in
    // between.
    return std::exchange(m_lastStatus, Ok);
}

Status Graphics::Record(Status status) const
{
    // A success never clears an earlier failure; only GetLastStatus does.
    if (status != Ok)
        m_lastStatus = status;
    return status;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    m_interpolation = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    // Relies on the hint values running consecutively from SystemDefault to ClearTypeGridFit; an
    // invalid hint leaves the current one in force.
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return Record(InvalidParameter);
    m_textHint = hint;
    return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    if (!image)
        return Record(InvalidParameter);
    INT width = static_cast<INT>(image->GetWidth());
    INT height = static_cast<INT>(image->GetHeight());
    // The whole image is drawn at its natural size at (x, y).
    return DrawImage(image, Rect(x, y, width, height), 0, 0, width, height, UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    return DrawImage(image, Rect(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    if (!image)
        return Record(InvalidParameter);
    return DrawImage(image, dest, 0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight, Unit unit)
{
    // The destination takes the source's size, so the scale is 1 and the copy uses the nearest
    // filter.
    return DrawImage(image, Rect(x, y, sourceWidth, sourceHeight), sourceX, sourceY, sourceWidth, sourceHeight, unit);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight,
    Unit unit, const ImageAttributes* attributes, void*, void*)
{
    // Only pixel units are supported; an image that failed to load has no pixels and is rejected.
    if (!image || unit != UnitPixel || !image->PixelsForDrawing())
        return Record(InvalidParameter);
    // A negative size would mirror; the system only passes one by accident.
    if (dest.Width < 0 || dest.Height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return Record(InvalidParameter);
    // An empty request succeeds without opening the DC, so it reports Ok even when the DC is gone.
    if (dest.Width == 0 || dest.Height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return Ok;
    // Checked in 64 bits before any surface is allocated, so a huge source fails with OutOfMemory
    // instead of overflowing.
    if (static_cast<std::uint64_t>(sourceWidth) * sourceHeight > platform::gfx::kMaxImagePixels)
        return Record(OutOfMemory);
    DcPainter painter(m_dc);
    if (!painter)
        return Record(InvalidParameter);
    // The surface is released when source goes out of scope; the pattern made below holds its own
    // reference.
    platform::gfx::CairoSurface source(SourceSurface(*image, sourceX, sourceY, sourceWidth, sourceHeight, attributes ? attributes->Matrix() : nullptr));
    cairo_t* cr = painter.cr();
    platform::gfx::CairoPattern owned(cairo_pattern_create_for_surface(source.get()));
    cairo_pattern_t* pattern = owned.get();
    double scaleX = static_cast<double>(sourceWidth) / dest.Width;
    double scaleY = static_cast<double>(sourceHeight) / dest.Height;
    cairo_matrix_t matrix;
    // The pattern matrix maps user space to source space: sourceX = (x - dest.X) * scaleX. Drawing
    // a 100-wide source into dest X = 10, width 50 gives scaleX = 2, so x = 10 samples column 0
    // and x = 60 samples column 100.
    cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, -dest.X * scaleX, -dest.Y * scaleY);
    cairo_pattern_set_matrix(pattern, &matrix);
    bool unscaled = sourceWidth == dest.Width && sourceHeight == dest.Height;
    // A 1:1 copy samples exactly one source pixel per device pixel; scaled drawing is filtered
    // unless NearestNeighbor was set.
    cairo_pattern_set_filter(pattern, unscaled || m_interpolation == InterpolationModeNearestNeighbor ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels beyond the surface, so filtering at the rectangle's border does
    // not blend in transparent pixels.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
    cairo_fill(cr);
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (!pen)
        return Record(InvalidParameter);
    DcPainter painter(m_dc);
    if (!painter)
        return Record(InvalidParameter);
    cairo_t* cr = painter.cr();
    // Only AntiAlias and HighQuality turn anti-aliasing on; every other smoothing mode draws
    // aliased lines.
    cairo_set_antialias(cr, m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    SetArgb(cr, pen->Colour());
    cairo_set_line_width(cr, pen->Width());
    // Integer coordinates name pixel centres.
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    // With width 1, a line from (0, 0) to (10, 0) runs along y = 0.5 and fully covers pixel row 0,
    // instead of half-covering rows -1 and 0.
    cairo_stroke(cr);
    return Ok;
}

void Brush::SetAsSource(cairo_t* cr) const
{
    // A plain colour by default; TextureBrush overrides this with its tile.
    SetArgb(cr, Colour());
}

TextureBrush::TextureBrush(Image* image, WrapMode mode, const Rect& part)
{
    // The part must be non-empty and lie wholly inside an image that has pixels: a 10-wide part at
    // X = 5 on a 12-wide image fails because 5 + 10 > 12.
    const bool inside = image && image->PixelsForDrawing() && part.X >= 0 && part.Y >= 0 && part.Width > 0
        && part.Height > 0 && part.X + part.Width <= static_cast<INT>(image->GetWidth())
        && part.Y + part.Height <= static_cast<INT>(image->GetHeight());
    if (mode != WrapModeTile || !inside) {
        // A failed brush keeps m_tile null; FillRectangle rejects brushes whose status is not Ok,
        // so that null tile is never used there.
        m_status = InvalidParameter;
        return;
    }
    // When the part is the whole image, this is a reference to the image's cached surface. The
    // image builds a new surface after any change instead of writing into the old one, so the
    // brush keeps the pixels it was made with.
    m_tile = SourceSurface(*image, part.X, part.Y, part.Width, part.Height, nullptr);
}

TextureBrush::~TextureBrush()
{
    if (m_tile)
        cairo_surface_destroy(m_tile);
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy)
{
    // Offsets add up: two calls of (3, 0) move the tiles by 6.
    m_dx += dx;
    m_dy += dy;
    // A brush that failed to build reports its failure here as well.
    return m_status;
}

void TextureBrush::SetAsSource(cairo_t* cr) const
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(m_tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // Translating the pattern by minus the offset puts the tile origin at (dx, dy) in user space:
    // with dx = 3, x = 3 samples tile column 0.
    cairo_matrix_init_translate(&matrix, -m_dx, -m_dy);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    // cairo_set_source takes its own reference, so the local one can be dropped.
    cairo_pattern_destroy(pattern);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height)
{
    // Negative sizes are rejected; a size of zero passes and fills nothing.
    if (!brush || brush->GetLastStatus() != Ok || width < 0 || height < 0)
        return Record(InvalidParameter);
    DcPainter painter(m_dc);
    if (!painter)
        return Record(InvalidParameter);
    brush->SetAsSource(painter.cr());
    cairo_rectangle(painter.cr(), x, y, width, height);
    cairo_fill(painter.cr());
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
    const Brush* brush)
{
    if (!text || !font || !brush || font->GetLastStatus() != Ok)
        return Record(InvalidParameter);
    DcPainter painter(m_dc);
    if (!painter)
        return Record(InvalidParameter);
    // Text takes the brush's single colour, which is why a texture brush writes black text.
    LayoutOf(text, length, *font, layout, format).Draw(painter.cr(), brush->Colour());
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
    RectF* bounds, INT* codepointsFitted, INT* linesFilled)
{
    if (!text || !font || !bounds || font->GetLastStatus() != Ok)
        return Record(InvalidParameter);
    // Measuring needs no painter, only a DC that still exists.
    if (!platform::gfx::FindDC(m_dc))
        return Record(InvalidParameter);
    // Uses the cached layout when DrawString has just laid out the same request, so the bounds
    // match what was drawn.
    platform::gfx::TextBounds measured = LayoutOf(text, length, *font, layout, format).Bounds();
    *bounds = RectF(REAL(measured.x), REAL(measured.y), REAL(measured.width), REAL(measured.height));
    if (codepointsFitted)
        *codepointsFitted = static_cast<INT>(length < 0 ? std::u16string_view(text).size() : static_cast<size_t>(length));
    if (linesFilled)
        *linesFilled = 1;
    return Ok;
}

} // namespace Gdiplus
