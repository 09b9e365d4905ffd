#include "platform/gfx/ImageDecoder.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

DecodeStatus DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& image)
{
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
        DecodeStatus status = DecodeStatus::Corrupt;
    };
    const auto state = std::make_unique<State>();
    state->reader.bytes = bytes;
    PngReader& reader = state->reader;
    std::vector<std::uint8_t>& rgba = state->rgba;
    std::vector<png_bytep>& rows = state->rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return state->status;
    }
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!FitsLimits(width, height)) {
        state->status = DecodeStatus::TooLarge;
        png_error(png, "too large");
    }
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

DecodeStatus DecodeGif(std::span<const std::uint8_t> bytes, DecodedImage& image)
{
    GifReader reader { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadGifBytes, &error));
    if (!gif)
        return DecodeStatus::Corrupt;
    int width = gif->SWidth;
    int height = gif->SHeight;
    if (!FitsLimits(static_cast<std::uint64_t>(std::max(width, 0)), static_cast<std::uint64_t>(std::max(height, 0))))
        return DecodeStatus::TooLarge;
    if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return DecodeStatus::Corrupt;

    std::vector<std::uint32_t> canvas(static_cast<size_t>(width) * height, 0);
    for (int index = 0; index < gif->ImageCount; ++index) {
        const SavedImage& saved = gif->SavedImages[index];
        GraphicsControlBlock control {};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif.get(), index, &control);
        const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
        if (!map)
            return DecodeStatus::Corrupt;
        std::vector<std::uint32_t> before = canvas;
        const GifImageDesc& desc = saved.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                int cx = desc.Left + x;
                int cy = desc.Top + y;
                int colourIndex = saved.RasterBits[static_cast<size_t>(y) * desc.Width + x];
                if (cx >= width || cy >= height || colourIndex == control.TransparentColor || colourIndex >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[colourIndex];
                canvas[static_cast<size_t>(cy) * width + cx]
                    = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
            }
        }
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
    }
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
