#include "platform/gfx/ImageDecoder.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace platform::gfx {

namespace {

bool FitsLimits(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

struct PngReader {
    std::span<const std::uint8_t> bytes;
    size_t offset = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->bytes.size() - reader->offset < length)
        png_error(png, "truncated");
    std::memcpy(out, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
}

void IgnoreWarning(png_structp, png_const_charp) { }
void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The size the header chunk, which must come first, gives; nothing when
// the bytes do not start with one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngHeaderSize(std::span<const std::uint8_t> bytes)
{
    // Signature, chunk length 13, "IHDR", width, height.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 8, "\0\0\0\x0DIHDR", 8) != 0)
        return std::nullopt;
    auto bigEndian = [&](size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8)
            | bytes[at + 3];
    };
    return std::pair { bigEndian(16), bigEndian(20) };
}

DecodeStatus DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& image)
{
    // The size is judged before libpng sees the header, so that a size over
    // the limits is reported as such and not as the libpng error it causes.
    if (auto size = PngHeaderSize(bytes); size && !FitsLimits(size->first, size->second))
        return DecodeStatus::TooLarge;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DecodeStatus::Corrupt;
    }
    // Everything written after setjmp lives behind a pointer that is not,
    // so a longjmp leaves no local in an indeterminate state.
    struct State {
        PngReader reader;
        std::vector<std::uint8_t> rgba;
        std::vector<png_bytep> rows;
    };
    const auto state = std::make_unique<State>();
    state->reader.bytes = bytes;
    PngReader& reader = state->reader;
    std::vector<std::uint8_t>& rgba = state->rgba;
    std::vector<png_bytep>& rows = state->rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodeStatus::Corrupt;
    }
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // Expand everything to 8-bit RGBA; no gamma handling on purpose.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width * 4)
        png_error(png, "unexpected layout");
    rgba.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);

    ImageFrame frame;
    frame.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint8_t* p = rgba.data() + i * 4;
        frame.pixels[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.frames.push_back(std::move(frame));
    return DecodeStatus::Ok;
}

struct GifReader {
    std::span<const std::uint8_t> bytes;
    size_t offset = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int length)
{
    auto* reader = static_cast<GifReader*>(gif->UserData);
    size_t count = std::min(static_cast<size_t>(std::max(length, 0)), reader->bytes.size() - reader->offset);
    std::memcpy(out, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The graphics control of the frame that follows, from one extension.
void ReadGraphicsControl(int code, GifByteType* extension, GraphicsControlBlock& control)
{
    if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4)
        DGifExtensionToGCB(extension[0], extension + 1, &control);
}

// Skips the rest of an extension; false on a read error.
bool SkipExtension(GifFileType* gif, GifByteType* extension)
{
    while (extension) {
        if (DGifGetExtensionNext(gif, &extension) != GIF_OK)
            return false;
    }
    return true;
}

// The frame's rows in the order the file holds them (interlaced frames
// come in four passes).
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int kStart[] = { 0, 4, 2, 1 };
    static constexpr int kStep[] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

// Decodes the current frame's rows onto the canvas, clipped to it.
DecodeStatus DrawFrame(GifFileType* gif, const GraphicsControlBlock& control, std::vector<std::uint32_t>& canvas,
    int width, int height)
{
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || desc.Width <= 0 || desc.Height <= 0)
        return DecodeStatus::Corrupt;
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    for (int row : RowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
            return DecodeStatus::Corrupt;
        const int cy = desc.Top + row;
        if (cy < 0 || cy >= height)
            continue;
        const int first = std::max(0, -desc.Left);
        const int last = std::min(desc.Width, width - desc.Left);
        for (int x = first; x < last; ++x) {
            const int colourIndex = line[static_cast<size_t>(x)];
            if (colourIndex == control.TransparentColor || colourIndex >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[colourIndex];
            canvas[static_cast<size_t>(cy) * width + desc.Left + x]
                = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
        }
    }
    return DecodeStatus::Ok;
}

// Frames are decoded one by one as the file gives them. Every frame is kept
// as a whole screen, so before a frame is decoded the screens so far and
// its own must fit `kMaxDecodedPixels`, and frames are at most
// `kMaxImageFrames`; a frame's own area is bounded like an image's (its
// rows are decoded even where they lie off the screen). A few kilobytes
// that describe many frames on a large screen, or one huge frame on a
// small one, fail as too large instead of allocating gigabytes.
DecodeStatus DecodeGif(std::span<const std::uint8_t> bytes, DecodedImage& image)
{
    GifReader reader { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadGifBytes, &error));
    if (!gif)
        return DecodeStatus::Corrupt;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (!FitsLimits(static_cast<std::uint64_t>(std::max(width, 0)), static_cast<std::uint64_t>(std::max(height, 0))))
        return DecodeStatus::TooLarge;
    const std::uint64_t screenPixels = static_cast<std::uint64_t>(width) * height;

    std::vector<std::uint32_t> canvas(static_cast<size_t>(screenPixels), 0);
    GraphicsControlBlock control {};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return DecodeStatus::Corrupt;
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) != GIF_OK)
                return DecodeStatus::Corrupt;
            ReadGraphicsControl(code, extension, control);
            if (!SkipExtension(gif.get(), extension))
                return DecodeStatus::Corrupt;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return DecodeStatus::Corrupt;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return DecodeStatus::Corrupt;
        const GifImageDesc& desc = gif->Image;
        const size_t frames = image.frames.size() + 1;
        if (frames > kMaxImageFrames || frames * screenPixels > kMaxDecodedPixels
            || !FitsLimits(static_cast<std::uint64_t>(std::max(desc.Width, 0)), static_cast<std::uint64_t>(std::max(desc.Height, 0))))
            return DecodeStatus::TooLarge;

        std::vector<std::uint32_t> before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint32_t>();
        if (DecodeStatus status = DrawFrame(gif.get(), control, canvas, width, height); status != DecodeStatus::Ok)
            return status;
        ImageFrame frame;
        frame.pixels = canvas;
        frame.delay = static_cast<std::uint32_t>(std::max(control.DelayTime, 0));
        image.frames.push_back(std::move(frame));
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, height); ++y)
                for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, width); ++x)
                    canvas[static_cast<size_t>(y) * width + x] = 0;
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
        // A control block applies to the one frame after it.
        control = GraphicsControlBlock {};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (image.frames.empty())
        return DecodeStatus::Corrupt;
    image.width = width;
    image.height = height;
    return DecodeStatus::Ok;
}

} // namespace

DecodeStatus DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& image)
{
    image = DecodedImage();
    if (bytes.empty())
        return DecodeStatus::Empty;
    static constexpr std::uint8_t kPng[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    DecodeStatus status = DecodeStatus::UnknownFormat;
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        status = DecodePng(bytes, image);
    else if (bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
        status = DecodeGif(bytes, image);
    if (status != DecodeStatus::Ok)
        image = DecodedImage();
    return status;
}

} // namespace platform::gfx
