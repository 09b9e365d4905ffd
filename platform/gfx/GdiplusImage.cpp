/*
 * Holds decoded images as straight ARGB frames in Image::Frames and builds Bitmaps from streams,
 * files, raw memory, HBITMAP and icon surfaces, or as clones of a part. All frames share one
 * width, height and pixel format, and pixel access, locking and drawing all see the one active
 * frame. A premultiplied copy of the active frame is made on demand for drawing; RotateFlip,
 * SelectActiveFrame and a writing UnlockBits drop it. Failures are stored through Fail and read
 * once through GetLastStatus, and an object whose build failed has no frames, so most calls on it
 * give InvalidParameter.
 */
#include "platform/gfx/Gdiplus.h"

#include "platform/base/CodePage.h"
#include "platform/base/Lock.h"
#include "platform/files/PathMapping.h"
#include "platform/gfx/CairoObjects.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageSurfaces.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <fstream>
#include <iterator>

// The two frame dimensions reported: the first for images decoded with more than one frame, the
// second otherwise.
const GUID FrameDimensionTime = { 0x6aedbd6d, 0x3fb5, 0x418a, { 0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72 } };
const GUID FrameDimensionPage = { 0x7462dc86, 0x6180, 0x4c7e, { 0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83 } };

namespace Gdiplus {

using platform::gfx::DecodedImage;
using platform::gfx::DecodeStatus;
using platform::gfx::ImageFrame;

struct Image::Frames {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat32bppARGB;
    std::vector<ImageFrame> frames;
    // The index of the active frame; SelectActiveFrame keeps it below frames.size().
    size_t active = 0;
    // Set when the decoder returned more than one frame; it picks the frame dimension and enables
    // the frame-delay property.
    bool multiFrameGif = false;

    // Valid only while frames is non-empty, so callers check empty() first.
    std::vector<std::uint32_t>& pixels() { return frames[active].pixels; }
    const std::vector<std::uint32_t>& pixels() const { return frames[active].pixels; }
    bool empty() const { return frames.empty(); }

    // The active frame premultiplied, dropped whenever the pixels or the
    // active frame change.
    platform::gfx::CairoSurface premultiplied;
};

namespace {

std::vector<std::uint32_t> StraightPixels(platform::gfx::Surface& surface)
{
    // The surface's lock is held while its memory is read, and the flush makes pending cairo
    // drawing reach memory first.
    platform::LockGuard guard(surface.Lock());
    cairo_surface_t* pixels = surface.Cairo();
    cairo_surface_flush(pixels);
    int width = surface.Width();
    int height = surface.Height();
    const unsigned char* data = cairo_image_surface_get_data(pixels);
    int stride = cairo_image_surface_get_stride(pixels);
    std::vector<std::uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = platform::gfx::Unpremultiply(row[x]);
    }
    return out;
}

Status StatusOf(DecodeStatus status)
{
    // Only a size refusal becomes OutOfMemory; every other decoder failure is reported as
    // UnknownImageFormat.
    switch (status) {
    case DecodeStatus::Ok:
        return Ok;
    case DecodeStatus::TooLarge:
        return OutOfMemory;
    default:
        return UnknownImageFormat;
    }
}

// One rotation by 90 degrees clockwise.
void RotateQuarter(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    // Output pixel (x, y) comes from input (y, height - 1 - x), and the output is height wide: a
    // 2x1 row [A B] becomes a 1-wide column with A above B.
    std::vector<std::uint32_t> out(pixels.size());
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < height; ++x)
            out[static_cast<size_t>(y) * height + x] = pixels[static_cast<size_t>(height - 1 - x) * width + y];
    pixels.swap(out);
    std::swap(width, height);
}

void FlipX(std::vector<std::uint32_t>& pixels, int width, int height)
{
    // Mirrors left to right by reversing each row in place.
    for (int y = 0; y < height; ++y)
        std::reverse(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
}

bool IsKnownFormat(PixelFormat format)
{
    // Only the two 32-bit layouts are accepted; they store the same pixel words, and RGB simply
    // ignores the top byte.
    return format == PixelFormat32bppARGB || format == PixelFormat32bppRGB;
}

} // namespace

Image::Image()
    : m_frames(std::make_unique<Frames>())
{
}

Image::~Image() = default;

// Stores the status and passes it back, so a failing call can end with return Fail(status).
Status Image::Fail(Status status) const
{
    m_lastStatus = status;
    return status;
}

UINT Image::GetWidth() const
{
    return static_cast<UINT>(m_frames->width);
}

UINT Image::GetHeight() const
{
    return static_cast<UINT>(m_frames->height);
}

PixelFormat Image::GetPixelFormat() const
{
    return m_frames->format;
}

Status Image::GetLastStatus() const
{
    return std::exchange(m_lastStatus, Ok);
}

const std::uint32_t* Image::PixelsForDrawing() const
{
    // Null for an image that failed to build, which DrawImage and TextureBrush treat as an invalid
    // image.
    return m_frames->empty() ? nullptr : m_frames->pixels().data();
}

cairo_surface_t* Image::PremultipliedForDrawing() const
{
    if (m_frames->empty())
        return nullptr;
    // Built once per active frame; later calls only add a reference.
    if (!m_frames->premultiplied) {
        int width = m_frames->width;
        int height = m_frames->height;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // A failed surface is returned without being cached, so the next call tries again.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return surface;
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        // RGB bitmaps ignore the stored top byte by OR-ing in full alpha before premultiplying.
        std::uint32_t forced = m_frames->format == PixelFormat32bppRGB ? 0xFF000000 : 0;
        const std::uint32_t* pixels = m_frames->pixels().data();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
            const std::uint32_t* line = pixels + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                row[x] = platform::gfx::Premultiply(line[x] | forced);
        }
        cairo_surface_mark_dirty(surface);
        // The cache owns one reference, and the caller receives another from
        // cairo_surface_reference.
        m_frames->premultiplied.reset(surface);
    }
    return cairo_surface_reference(m_frames->premultiplied.get());
}

Status Image::RotateFlip(RotateFlipType type)
{
    // Relies on the enum running from RotateNoneFlipNone to Rotate270FlipX, with the four
    // rotations first and their flipped forms after them in the same order, so the low two bits
    // count quarter turns.
    if (type < RotateNoneFlipNone || type > Rotate270FlipX)
        return Fail(InvalidParameter);
    if (m_frames->empty())
        return Fail(InvalidParameter);
    int turns = type & 3;
    // Every frame is turned, not only the active one, so all frames keep one shared size.
    for (ImageFrame& frame : m_frames->frames) {
        // Each frame starts from the shared size, which is swapped only once, after the loop.
        int width = m_frames->width;
        int height = m_frames->height;
        for (int i = 0; i < turns; ++i)
            RotateQuarter(frame.pixels, width, height);
        // The flip comes after the rotation: Rotate90FlipX turns a quarter clockwise, then
        // mirrors.
        if (type >= RotateNoneFlipX)
            FlipX(frame.pixels, width, height);
    }
    // An odd number of quarter turns swaps the shared width and height.
    if (turns % 2 == 1)
        std::swap(m_frames->width, m_frames->height);
    m_frames->premultiplied.reset();
    return Ok;
}

UINT Image::GetFrameDimensionsCount() const
{
    // One dimension for any loaded image, none for an empty one.
    return m_frames->empty() ? 0 : 1;
}

Status Image::GetFrameDimensionsList(GUID* dimensions, UINT count) const
{
    if (!dimensions || count < 1 || m_frames->empty())
        return Fail(InvalidParameter);
    dimensions[0] = m_frames->multiFrameGif ? FrameDimensionTime : FrameDimensionPage;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimension) const
{
    if (!dimension || m_frames->empty())
        return 0;
    // Asking for the other dimension gives 0 frames.
    bool matches = *dimension == (m_frames->multiFrameGif ? FrameDimensionTime : FrameDimensionPage);
    return matches ? static_cast<UINT>(m_frames->frames.size()) : 0;
}

Status Image::SelectActiveFrame(const GUID* dimension, UINT index)
{
    // GetFrameCount returns 0 for a null or wrong dimension, so those fail here just like an index
    // past the end.
    if (index >= GetFrameCount(dimension))
        return Fail(InvalidParameter);
    m_frames->active = index;
    m_frames->premultiplied.reset();
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID id) const
{
    if (id != PropertyTagFrameDelay || !m_frames->multiFrameGif)
        return 0;
    // The header plus one 32-bit delay per frame: 3 frames need sizeof(PropertyItem) + 12 bytes.
    return static_cast<UINT>(sizeof(PropertyItem) + 4 * m_frames->frames.size());
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* item) const
{
    UINT needed = GetPropertyItemSize(id);
    if (needed == 0)
        return Fail(PropertyNotFound);
    if (!item || size < needed)
        return Fail(InvalidParameter);
    // The delays go into the caller's buffer right after the header, and value points at them, so
    // the item is valid only while that buffer lives.
    auto* delays = reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(item) + sizeof(PropertyItem));
    for (size_t i = 0; i < m_frames->frames.size(); ++i)
        delays[i] = m_frames->frames[i].delay;
    item->id = id;
    item->length = static_cast<ULONG>(4 * m_frames->frames.size());
    item->type = PropertyTagTypeLong;
    item->value = delays;
    return Ok;
}

Bitmap::Bitmap() = default;

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(IStream* stream, BOOL)
{
    if (!stream) {
        Fail(InvalidParameter);
        return;
    }
    // Decodes the stream's bytes instead of reading a file.
    Decode(stream->Bytes());
}

Bitmap::Bitmap(const WCHAR* fileName, BOOL)
{
    if (!fileName) {
        Fail(InvalidParameter);
        return;
    }
    // The UTF-16 name is converted and mapped to a native path before the file is opened.
    std::string native = platform::NativePath(platform::FromUtf16(fileName));
    std::ifstream file(native, std::ios::binary);
    if (!file) {
        Fail(FileNotFound);
        return;
    }
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    // tellg gives -1 when the size cannot be read; that case and files over the limit fail before
    // any allocation.
    if (size < 0 || static_cast<std::uint64_t>(size) > platform::gfx::kMaxImageFileBytes) {
        Fail(OutOfMemory);
        return;
    }
    file.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    Decode(bytes);
}

void Bitmap::Decode(std::span<const std::uint8_t> bytes)
{
    DecodedImage decoded;
    Status status = StatusOf(platform::gfx::DecodeImage(bytes, decoded));
    // On failure the bitmap keeps no frames and behaves as empty.
    if (status != Ok) {
        Fail(status);
        return;
    }
    m_frames->width = decoded.width;
    m_frames->height = decoded.height;
    // The format stays 32bppARGB, the default in Frames.
    m_frames->multiFrameGif = decoded.frames.size() > 1;
    m_frames->frames = std::move(decoded.frames);
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
{
    // A stride shorter than a packed row is rejected only when there is memory to copy: a width of
    // 10 needs a stride of at least 40.
    if (width <= 0 || height <= 0 || !IsKnownFormat(format) || (scan0 && stride < width * 4)
        || static_cast<std::uint64_t>(width) * height > platform::gfx::kMaxImagePixels) {
        Fail(InvalidParameter);
        return;
    }
    ImageFrame frame;
    // Without scan0 the new pixels start as zero, which is transparent black.
    frame.pixels.resize(static_cast<size_t>(width) * height);
    if (scan0) {
        // Copies width * 4 bytes per row, so any padding between rows is skipped.
        for (int y = 0; y < height; ++y)
            std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * width, scan0 + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4);
    }
    m_frames->width = width;
    m_frames->height = height;
    m_frames->format = format;
    m_frames->frames.push_back(std::move(frame));
}

// Delegates with no memory, so the stride of 0 is never checked.
Bitmap::Bitmap(INT width, INT height, PixelFormat format)
    : Bitmap(width, height, 0, format, nullptr)
{
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(stream, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromFile(const WCHAR* fileName, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(fileName, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP handle, HPALETTE)
{
    // Null when the handle names no known bitmap.
    auto pixels = platform::gfx::BitmapPixels(handle);
    if (!pixels)
        return nullptr;
    auto* bitmap = new Bitmap();
    bitmap->m_frames->width = pixels->Width();
    bitmap->m_frames->height = pixels->Height();
    // The stored top byte is kept as it was, but RGB makes drawing and GetPixel treat the pixel as
    // opaque.
    bitmap->m_frames->format = PixelFormat32bppRGB;
    bitmap->m_frames->frames.push_back(ImageFrame { StraightPixels(*pixels), 0 });
    return bitmap;
}

Bitmap* Bitmap::FromHICON(HICON handle)
{
    auto icon = platform::gfx::FindIcon(handle);
    if (!icon)
        return nullptr;
    auto* bitmap = new Bitmap();
    bitmap->m_frames->width = icon->colour->Width();
    bitmap->m_frames->height = icon->colour->Height();
    // The format stays ARGB, so the alpha of the icon's colour surface is honoured.
    bitmap->m_frames->frames.push_back(ImageFrame { StraightPixels(*icon->colour), 0 });
    return bitmap;
}

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const
{
    const Frames& from = *m_frames;
    // The part must be non-empty and lie wholly inside the bitmap; only the active frame is
    // copied, and the copy has a single frame.
    if (from.empty() || !IsKnownFormat(format) || rect.X < 0 || rect.Y < 0 || rect.Width <= 0 || rect.Height <= 0
        || rect.X + rect.Width > from.width || rect.Y + rect.Height > from.height) {
        Fail(InvalidParameter);
        return nullptr;
    }
    auto* copy = new Bitmap();
    copy->m_frames->width = rect.Width;
    copy->m_frames->height = rect.Height;
    // The format is relabelled, not converted: cloning an RGB bitmap as ARGB lets its stored top
    // bytes act as alpha.
    copy->m_frames->format = format;
    ImageFrame frame;
    frame.pixels.resize(static_cast<size_t>(rect.Width) * rect.Height);
    for (int y = 0; y < rect.Height; ++y) {
        auto source = from.pixels().begin() + static_cast<std::ptrdiff_t>(rect.Y + y) * from.width + rect.X;
        std::copy(source, source + rect.Width, frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * rect.Width);
    }
    copy->m_frames->frames.push_back(std::move(frame));
    return copy;
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
{
    return Clone(Rect(x, y, width, height), format);
}

Status Bitmap::GetPixel(INT x, INT y, Color* colour) const
{
    if (!colour || m_frames->empty() || x < 0 || y < 0 || x >= m_frames->width || y >= m_frames->height)
        return Fail(InvalidParameter);
    std::uint32_t pixel = m_frames->pixels()[static_cast<size_t>(y) * m_frames->width + x];
    if (m_frames->format == PixelFormat32bppRGB)
        pixel |= 0xFF000000;
    *colour = Color(pixel);
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data)
{
    // One lock at a time: a non-empty m_locked means a lock is open, and every successful lock
    // leaves it non-empty because its area is at least 1x1.
    if (!data || m_frames->empty() || !IsKnownFormat(format) || !m_locked.empty())
        return Fail(InvalidParameter);
    Rect area = rect ? *rect : Rect(0, 0, m_frames->width, m_frames->height);
    if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 || area.X + area.Width > m_frames->width
        || area.Y + area.Height > m_frames->height)
        return Fail(InvalidParameter);
    // The locked pixels are a packed copy, so the caller sees a Stride of Width * 4 whatever the
    // bitmap's width.
    m_locked.resize(static_cast<size_t>(area.Width) * area.Height);
    // Reading in the bitmap's own format keeps the fourth byte as stored.
    bool opaque = format == PixelFormat32bppARGB && m_frames->format == PixelFormat32bppRGB;
    for (int y = 0; y < area.Height; ++y) {
        for (int x = 0; x < area.Width; ++x) {
            std::uint32_t pixel = m_frames->pixels()[static_cast<size_t>(area.Y + y) * m_frames->width + area.X + x];
            m_locked[static_cast<size_t>(y) * area.Width + x] = opaque ? pixel | 0xFF000000 : pixel;
        }
    }
    m_lockedRect = area;
    // Only a lock with the write flag copies its pixels back at UnlockBits.
    m_lockedForWrite = (flags & ImageLockModeWrite) != 0;
    data->Width = static_cast<UINT>(area.Width);
    data->Height = static_cast<UINT>(area.Height);
    data->Stride = area.Width * 4;
    data->PixelFormat = format;
    data->Scan0 = m_locked.data();
    data->Reserved = 0;
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data)
{
    // Scan0 must be the pointer that LockBits handed out.
    if (!data || m_locked.empty() || data->Scan0 != m_locked.data())
        return Fail(InvalidParameter);
    // Writes go back into the locked rectangle of the active frame; a read-only lock discards any
    // changes.
    if (m_lockedForWrite) {
        m_frames->premultiplied.reset();
        for (int y = 0; y < m_lockedRect.Height; ++y)
            std::copy_n(m_locked.begin() + static_cast<std::ptrdiff_t>(y) * m_lockedRect.Width, m_lockedRect.Width,
                m_frames->pixels().begin() + static_cast<std::ptrdiff_t>(m_lockedRect.Y + y) * m_frames->width + m_lockedRect.X);
    }
    // Emptying the buffer ends the lock, so LockBits can be called again.
    m_locked.clear();
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* handle) const
{
    if (!handle || m_frames->empty())
        return Fail(InvalidParameter);
    int width = m_frames->width;
    int height = m_frames->height;
    auto surface = platform::gfx::Surface::Create(width, height);
    {
        // The surface stays locked while its memory is written; the flush before and mark_dirty
        // after keep cairo's view of the memory in step.
        platform::LockGuard guard(surface->Lock());
        cairo_surface_t* pixels = surface->Cairo();
        cairo_surface_flush(pixels);
        unsigned char* data = cairo_image_surface_get_data(pixels);
        int stride = cairo_image_surface_get_stride(pixels);
        // Each channel is colour * alpha + background * its alpha * (1 - alpha),
        // in integers scaled by 255 * 255 and rounded to nearest.
        const std::uint32_t backgroundAlpha = background.GetA();
        const std::uint32_t under[3] = { background.GetR() * backgroundAlpha, background.GetG() * backgroundAlpha,
            background.GetB() * backgroundAlpha };
        const bool opaque = m_frames->format == PixelFormat32bppRGB;
        const std::uint32_t* straight = m_frames->pixels().data();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
            const std::uint32_t* from = straight + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = from[x];
                const std::uint32_t alpha = opaque ? 255 : pixel >> 24;
                // Every output pixel is opaque.
                std::uint32_t out = 0xFF000000u;
                for (int channel = 0; channel < 3; ++channel) {
                    const int shift = 16 - 8 * channel;
                    const std::uint32_t value = ((pixel >> shift) & 0xFF) * alpha * 255 + under[channel] * (255 - alpha);
                    // Adding 32512 before dividing by 65025 = 255 * 255 rounds to nearest. A red
                    // of 255 at alpha 128 over an opaque black background gives (255 * 128 * 255 +
                    // 32512) / 65025 = 128.
                    out |= ((value + 32512) / 65025) << shift;
                }
                row[x] = out;
            }
        }
        cairo_surface_mark_dirty(pixels);
    }
    *handle = platform::gfx::CreateBitmapHandle(std::move(surface));
    return Ok;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags, ColorAdjustType)
{
    // The flags and adjust type are ignored; the matrix is copied, so the caller's matrix need not
    // outlive the attributes.
    if (!matrix)
        return InvalidParameter;
    m_matrix = *matrix;
    m_hasMatrix = true;
    return Ok;
}

} // namespace Gdiplus
