/*
 * Saves a surface as an 8-bit RGBA PNG with libpng. Pixels are copied and unpremultiplied under
 * the surface lock, then the file is opened and the rows are written with no transforms, so the
 * output depends only on the pixels. WriteBitmapPng resolves a bitmap handle to its surface first.
 */
#include "platform/gfx/PngWriter.h"

#include "platform/base/Lock.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"

#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform::gfx {

namespace {

struct FileCloser {
    // Closes the file when the owning pointer goes out of scope, on every return path.
    void operator()(FILE* file) const { std::fclose(file); }
};

// Straight RGBA rows from premultiplied native ARGB.
std::vector<png_byte> StraightRgba(cairo_surface_t* surface, int width, int height)
{
    // Pending cairo drawing must reach memory before the raw pixels are read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<png_byte> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        png_byte* out = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = Unpremultiply(row[x]);
            out[x * 4 + 0] = static_cast<png_byte>(pixel >> 16);
            out[x * 4 + 1] = static_cast<png_byte>(pixel >> 8);
            out[x * 4 + 2] = static_cast<png_byte>(pixel);
            out[x * 4 + 3] = static_cast<png_byte>(pixel >> 24);
        }
    }
    return rgba;
}

} // namespace

PngStatus WritePng(const Surface& surface, const std::string& path)
{
    // The copy is taken inside the braces so the lock is released before any file work starts.
    std::vector<png_byte> rgba;
    int width;
    int height;
    {
        platform::LockGuard guard(surface.Lock());
        width = surface.Width();
        height = surface.Height();
        rgba = StraightRgba(surface.Cairo(), width, height);
    }
    // The e in the mode asks glibc for close-on-exec.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wbe"));
    if (!file)
        return PngStatus::CannotWrite;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return PngStatus::CannotWrite;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * width * 4;
    // libpng reports errors by jumping back here, and this branch then frees its structures and
    // reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return PngStatus::CannotWrite;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // The flush surfaces buffered write errors that would otherwise only show at close, whose
    // result is ignored.
    return std::fflush(file.get()) == 0 ? PngStatus::Ok : PngStatus::CannotWrite;
}

PngStatus WriteBitmapPng(HBITMAP bitmap, const std::string& path)
{
    auto pixels = BitmapPixels(bitmap);
    // A null result means the handle is not a bitmap with pixels.
    if (!pixels)
        return PngStatus::NoPixels;
    return WritePng(*pixels, path);
}

} // namespace platform::gfx
