/*
 * Tests the Gdiplus layer: decoding PNG and GIF data into Bitmap objects, pixel access, rotation,
 * cloning, conversion to and from HBITMAP, texture brushes, and drawing into surface DCs with
 * blending, colour matrices and pens. Images are made in the test itself. MakePng paints a Surface
 * and writes it with WritePng, giflib writes an animated GIF, and raw ARGB arrays go straight to
 * the Bitmap constructor with an explicit stride. BitmapFromBytes turns bytes into a Bitmap
 * through an HGLOBAL stream. Results are read back from the WindowDC surface, whose pixels all
 * start at 0.
 */
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Surface.h"
#include "tests/support/files/TempFolder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace Gdiplus;
using platform::gfx::Region;
using platform::gfx::Surface;

// Reads the file's bytes in binary mode; a file that cannot be opened yields an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), {} };
}

// A PNG of `width` x `height` whose pixels come from `pixel(x, y)` (straight ARGB).
template <typename PixelFunction>
std::vector<std::uint8_t> MakePng(int width, int height, PixelFunction pixel)
{
    // The cairo image surface holds premultiplied ARGB, so each colour channel is scaled by alpha
    // with rounding. For 0x80FF0000, red becomes (255 * 128 + 127) / 255 = 128, which stores
    // 0x80800000. The flush before touching the raw data and the mark_dirty after it are what
    // cairo requires around direct pixel writes.
    auto surface = Surface::Create(width, height);
    {
        platform::LockGuard guard(surface->Lock());
        cairo_surface_flush(surface->Cairo());
        unsigned char* data = cairo_image_surface_get_data(surface->Cairo());
        int stride = cairo_image_surface_get_stride(surface->Cairo());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t p = pixel(x, y);
                std::uint32_t a = p >> 24;
                auto c = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = (a << 24) | c(16) | c(8) | c(0);
            }
        }
        cairo_surface_mark_dirty(surface->Cairo());
    }
    // The file is read back while the temporary folder is still in scope.
    testsupport::TempFolder folder;
    const std::string path = folder.Native("image.png");
    EXPECT_EQ(platform::gfx::WritePng(*surface, path), platform::gfx::PngStatus::Ok);
    return ReadAll(path);
}

std::unique_ptr<Bitmap> BitmapFromBytes(const std::vector<std::uint8_t>& bytes)
{
    // At least one byte is allocated so that empty input still gets a block. CreateStreamOnHGlobal
    // with TRUE makes the stream free the block when the stream is released.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
    if (!bytes.empty())
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    auto bitmap = std::make_unique<Bitmap>(stream);
    // The test drops its own stream reference right after the Bitmap has been constructed from it.
    stream->Release();
    return bitmap;
}

struct WindowDC {
    std::shared_ptr<Surface> surface;
    HDC dc;
    // The clip always covers the whole surface; only the origin varies.
    WindowDC(int width, int height, POINT origin = { 0, 0 })
        : surface(Surface::Create(width, height))
        , dc(platform::gfx::CreateSurfaceDC(surface, origin, Region(RECT { 0, 0, width, height })))
    {
    }
    ~WindowDC() { platform::gfx::ReleaseSurfaceDC(dc); }
};

TEST(GdiplusBitmap, DecodesPngWithStraightAlpha)
{
    // Column 0 is fully transparent, row 0 is half-transparent red and the rest is opaque green.
    // GetPixel returns straight values, so red comes back 0xFF rather than the 0x80 stored in
    // premultiplied form.
    auto bytes = MakePng(4, 3, [](int x, int y) { return x == 0 ? 0x00000000u : (y == 0 ? 0x80FF0000u : 0xFF00FF00u); });
    auto bitmap = BitmapFromBytes(bytes);
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), 4u);
    EXPECT_EQ(bitmap->GetHeight(), 3u);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);
    Color colour;
    ASSERT_EQ(bitmap->GetPixel(1, 0, &colour), Ok);
    EXPECT_EQ(colour.GetA(), 0x80);
    EXPECT_EQ(colour.GetR(), 0xFF);
    ASSERT_EQ(bitmap->GetPixel(3, 2, &colour), Ok);
    EXPECT_EQ(colour.GetValue(), 0xFF00FF00u);
    // Coordinates outside 0..width-1 give InvalidParameter.
    EXPECT_EQ(bitmap->GetPixel(4, 0, &colour), InvalidParameter);
    EXPECT_EQ(bitmap->GetPixel(-1, 0, &colour), InvalidParameter);
}

TEST(GdiplusBitmap, BadInputGivesAnEmptyImageWithAStatus)
{
    auto good = MakePng(8, 8, [](int, int) { return 0xFF112233u; });
    // The first half of a valid PNG.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // A header that claims 100000 x 100000 pixels.
    std::vector<std::uint8_t> huge = good;
    // In a PNG, the 8-byte signature, the 4-byte chunk length and the 4-byte IHDR type come first,
    // so bytes 16..19 and 20..23 are the big-endian width and height.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o' } },
        { "truncated", truncated },
        { "huge", huge },
        { "gif header only", { 'G', 'I', 'F', '8', '9', 'a', 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = BitmapFromBytes(c.bytes);
        EXPECT_NE(bitmap->GetLastStatus(), Ok);
        EXPECT_EQ(bitmap->GetWidth(), 0u);
        EXPECT_EQ(bitmap->GetHeight(), 0u);
        // A bitmap that failed to decode must also be refused by DrawImage, GetPixel and
        // RotateFlip.
        WindowDC window(10, 10);
        Graphics graphics(window.dc);
        EXPECT_NE(graphics.DrawImage(bitmap.get(), 0, 0), Ok);
        Color colour;
        EXPECT_NE(bitmap->GetPixel(0, 0, &colour), Ok);
        EXPECT_EQ(bitmap->RotateFlip(Rotate90FlipNone), InvalidParameter);
    }
}

TEST(GdiplusBitmap, FromFileAndMissingFile)
{
    auto bytes = MakePng(5, 6, [](int, int) { return 0xFF0000FFu; });
    testsupport::TempFolder folder;
    const std::string path = folder.Native("file.png");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The narrow path is widened character by character for the UTF-16 constructor.
    std::u16string wide(path.begin(), path.end());
    Bitmap bitmap(wide.c_str());
    EXPECT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 5u);
    std::filesystem::remove(path);
    // Once the file has been removed, the same path gives FileNotFound and a zero width.
    Bitmap missing(wide.c_str());
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    EXPECT_EQ(missing.GetWidth(), 0u);
}

TEST(GdiplusBitmap, RotateFlipTurnsAndMirrors)
{
    // 40 x 20 with a marker at the top-left pixel.
    auto bitmap = BitmapFromBytes(MakePng(40, 20, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFF0000u : 0xFF000000u; }));
    struct Case {
        RotateFlipType type;
        UINT width;
        INT markerX;
        INT markerY;
    } const cases[] = {
        { RotateNoneFlipNone, 40, 0, 0 },
        { Rotate90FlipNone, 20, 19, 0 },
        { Rotate180FlipNone, 40, 39, 19 },
        { Rotate270FlipNone, 20, 0, 39 },
        { RotateNoneFlipX, 40, 39, 0 },
        { Rotate90FlipX, 20, 0, 0 },
    };
    // Each case turns a fresh clone, so rotations do not pile up. Turning 40 x 20 by 90 gives
    // width 20 and moves the top-left marker to (19, 0). 180 moves it to (39, 19), 270 to (0, 39)
    // and FlipX to (39, 0). 90 followed by the X flip brings it back to (0, 0).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<Bitmap> copy(bitmap->Clone(Rect(0, 0, 40, 20), PixelFormat32bppARGB));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->RotateFlip(c.type), Ok);
        EXPECT_EQ(copy->GetWidth(), c.width);
        Color colour;
        copy->GetPixel(c.markerX, c.markerY, &colour);
        EXPECT_EQ(colour.GetValue(), 0xFFFF0000u);
    }
}

TEST(GdiplusBitmap, CloneIsDeepAndChecksItsArea)
{
    // Four pixels of 4 bytes each make the 16-byte stride passed below.
    std::vector<std::uint32_t> pixels(4 * 4, 0x80102030u);
    Bitmap bitmap(4, 4, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    pixels[0] = 0; // the bitmap holds its own copy
    std::unique_ptr<Bitmap> part(bitmap.Clone(Rect(1, 1, 2, 3), PixelFormat32bppARGB));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 2u);
    EXPECT_EQ(part->GetHeight(), 3u);
    Color colour;
    bitmap.GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetValue(), 0x80102030u);
    // Rect(3, 3, 2, 2) reaches x and y 5, beyond the 4 x 4 image, so Clone returns null.
    EXPECT_EQ(bitmap.Clone(Rect(3, 3, 2, 2), PixelFormat32bppARGB), nullptr);
}

TEST(GdiplusBitmap, FromHBITMAPIsOpaqueButKeepsTheFourthByte)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 3, 3);
    // Every pixel is set to 0, including its alpha.
    platform::gfx::BitmapPixels(bitmap)->Fill(0x00000000); // alpha 0 everywhere
    std::unique_ptr<Bitmap> image(Bitmap::FromHBITMAP(bitmap, nullptr));
    ASSERT_TRUE(image);
    // A bitmap taken from an HBITMAP is treated as RGB, so GetPixel reports alpha 255 even though
    // the stored top byte stays 0, as the LockBits read shows.
    EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppRGB);
    Color colour;
    image->GetPixel(1, 1, &colour);
    EXPECT_EQ(colour.GetA(), 255);
    BitmapData data {};
    ASSERT_EQ(image->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppRGB, &data), Ok);
    EXPECT_EQ(static_cast<std::uint32_t*>(data.Scan0)[4] >> 24, 0u);
    EXPECT_EQ(image->UnlockBits(&data), Ok);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(GdiplusBitmap, GetHBITMAPCompositesOverTheBackground)
{
    std::vector<std::uint32_t> pixels = { 0x00FFFFFFu, 0xFF336699u, 0x80FF0000u, 0xFF000000u };
    Bitmap image(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    HBITMAP handle = nullptr;
    // Over Color(0), transparent black, a transparent pixel comes out opaque black, and half red
    // becomes 255 * 128 / 255, which is 0x80 red.
    ASSERT_EQ(image.GetHBITMAP(Color(0), &handle), Ok);
    auto surface = platform::gfx::BitmapPixels(handle);
    EXPECT_EQ(surface->Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(surface->Pixel(1, 0), 0xFF336699u);
    EXPECT_EQ(surface->Pixel(0, 1), 0xFF800000u);
    DeleteObject(handle);

    // Over a half-transparent grey: colour * alpha + grey * its alpha * the rest.
    ASSERT_EQ(image.GetHBITMAP(Color(0x80808080u), &handle), Ok);
    surface = platform::gfx::BitmapPixels(handle);
    // Pixel 0 has alpha 0 and shows only the grey, 128 * 128 / 255, about 0x40. For half red, red
    // is 128 plus about 64 * 127 / 255, which is 32, giving 0xA0, and green and blue get the 32
    // alone, 0x20.
    EXPECT_EQ(surface->Pixel(0, 0), 0xFF404040u);
    EXPECT_EQ(surface->Pixel(0, 1), 0xFFA02020u);
    DeleteObject(handle);
}

TEST(GdiplusBitmap, TextureBrushTilesFromItsTranslation)
{
    // A 2 x 1 part (red, green) of a 3 x 1 image, tiled from x 1.
    std::vector<std::uint32_t> pixels = { 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u };
    // The pixels are blue, red and green; Rect(1, 0, 2, 1) takes red and green as the tile.
    Bitmap image(3, 1, 12, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    TextureBrush tiles(&image, WrapModeTile, Rect(1, 0, 2, 1));
    ASSERT_EQ(tiles.GetLastStatus(), Ok);
    // Shifting by 1 starts a tile at x 1, so x 1 is red and x 2 is green, and x 0, the end of the
    // previous tile, is green.
    tiles.TranslateTransform(1, 0);
    WindowDC window(6, 2);
    Graphics graphics(window.dc);
    ASSERT_EQ(graphics.FillRectangle(&tiles, 0, 0, 6, 1), Ok);
    const std::uint32_t row[] = { 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u };
    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(window.surface->Pixel(x, 0), row[x]);
    }
    // The fill is one row high, so row 1 stays 0.
    EXPECT_EQ(window.surface->Pixel(0, 1), 0u);

    struct Case {
        const char* name;
        WrapMode mode;
        Rect part;
    } const refused[] = {
        { "another wrap mode", WrapModeClamp, Rect(0, 0, 1, 1) },
        { "a part beyond the image", WrapModeTile, Rect(2, 0, 2, 1) },
        { "an empty part", WrapModeTile, Rect(0, 0, 0, 1) },
    };
    // Refused cases: only WrapModeTile is accepted, the part 2..4 exceeds the 3-pixel width, and
    // the third part is 0 wide. The brush carries InvalidParameter, and so does any fill made with
    // it.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        TextureBrush brush(&image, c.mode, c.part);
        EXPECT_EQ(brush.GetLastStatus(), InvalidParameter);
        EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 6, 1), InvalidParameter);
    }
}

TEST(GdiplusBitmap, AnimatedGifFramesAndDelays)
{
    testsupport::TempFolder folder;
    const std::string path = folder.Native("anim.gif");
    int error = 0;
    // Writes a 3 x 2 GIF with a two-entry palette, red then blue. It has two frames, each with a
    // delay of 10 and filled with palette index frame, so frame 0 is red and frame 1 is blue.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_TRUE(gif);
    GifColorType colours[2] = { { 255, 0, 0 }, { 0, 0, 255 } };
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 3, 2, 1, 0, map);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock control {};
        control.DelayTime = 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        EGifPutImageDesc(gif, 0, 0, 3, 2, false, nullptr);
        GifPixelType row[3] = { GifPixelType(frame), GifPixelType(frame), GifPixelType(frame) };
        EGifPutLine(gif, row, 3);
        EGifPutLine(gif, row, 3);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    auto bitmap = BitmapFromBytes(ReadAll(path));
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    ASSERT_EQ(bitmap->GetFrameDimensionsCount(), 1u);
    GUID dimension {};
    ASSERT_EQ(bitmap->GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_EQ(bitmap->GetFrameCount(&dimension), 2u);
    // The frame delay property holds one 32-bit value per frame, so it is 8 bytes for two frames,
    // and element 1 is the second frame's delay.
    UINT size = bitmap->GetPropertyItemSize(PropertyTagFrameDelay);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(bitmap->GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
    EXPECT_EQ(item->length, 8u);
    EXPECT_EQ(static_cast<std::uint32_t*>(item->value)[1], 10u);
    Color colour;
    bitmap->GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFFFF0000u);
    WindowDC window(3, 2);
    Graphics graphics(window.dc);
    graphics.DrawImage(bitmap.get(), 0, 0, 0, 0, 3, 2, UnitPixel);
    EXPECT_EQ(window.surface->Pixel(0, 0), 0xFFFF0000u);
    // Selecting frame 1 changes both GetPixel and what DrawImage paints.
    ASSERT_EQ(bitmap->SelectActiveFrame(&dimension, 1), Ok);
    bitmap->GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF0000FFu);
    graphics.DrawImage(bitmap.get(), 0, 0, 0, 0, 3, 2, UnitPixel);
    EXPECT_EQ(window.surface->Pixel(0, 0), 0xFF0000FFu) << "the drawn frame follows the active one";
}

TEST(GdiplusGraphics, DrawImageBlendsHonoursOriginAndSourceRectangle)
{
    // The origin is (10, 10), and the fill from -10..40 turns the whole 50 x 50 surface white.
    WindowDC window(50, 50, { 10, 10 });
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all { -10, -10, 40, 40 };
    FillRect(window.dc, &all, white);
    std::vector<std::uint32_t> pixels(4 * 4, 0xFFFF0000u);
    // Pixel 0 is half-transparent black, pixel 5, which is (1, 1), is fully transparent, and the
    // rest are opaque red.
    pixels[0] = 0x80000000u;
    pixels[5] = 0x00000000u;
    Bitmap image(4, 4, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    Graphics graphics(window.dc);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    EXPECT_EQ(graphics.DrawImage(&image, Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel), Ok);
    // Half black over white leaves 255 * 127 / 255, which is 0x7F per channel.
    EXPECT_EQ(window.surface->Pixel(10, 10), 0xFF7F7F7Fu); // half black over white
    EXPECT_EQ(window.surface->Pixel(11, 10), 0xFFFF0000u);
    EXPECT_EQ(window.surface->Pixel(11, 11), 0xFFFFFFFFu); // transparent
    EXPECT_EQ(window.surface->Pixel(12, 12), 0xFFFFFFFFu); // outside the destination
    // A uniform part scaled up stays uniform.
    EXPECT_EQ(graphics.DrawImage(&image, Rect(20, 20, 10, 10), 2, 2, 2, 2, UnitPixel), Ok);
    // Source 2..4 is uniformly red, so even bicubic scaling fills surface 30..39 with red, while
    // (40, 40) stays white.
    EXPECT_EQ(window.surface->Pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(window.surface->Pixel(39, 39), 0xFFFF0000u);
    EXPECT_EQ(window.surface->Pixel(40, 40), 0xFFFFFFFFu);
    // A negative destination width gives InvalidParameter.
    EXPECT_EQ(graphics.DrawImage(&image, Rect(0, 0, -2, 2), 0, 0, 2, 2, UnitPixel), InvalidParameter);
    DeleteObject(white);
}

TEST(GdiplusGraphics, DrawingFollowsEveryChangeOfTheImage)
{
    // A whole image is premultiplied once for drawing; turning it, writing
    // its pixels or choosing another frame draws the new pixels.
    WindowDC window(4, 2);
    std::vector<std::uint32_t> pixels { 0xFFFF0000u, 0xFF0000FFu };
    Bitmap image(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    Graphics graphics(window.dc);
    // Redraws the whole image at its current size and returns the first two surface pixels.
    auto drawn = [&] {
        graphics.DrawImage(&image, 0, 0, 0, 0, static_cast<INT>(image.GetWidth()), static_cast<INT>(image.GetHeight()),
            UnitPixel);
        return std::vector<std::uint32_t> { window.surface->Pixel(0, 0), window.surface->Pixel(1, 0) };
    };
    EXPECT_EQ(drawn(), (std::vector<std::uint32_t> { 0xFFFF0000u, 0xFF0000FFu }));
    ASSERT_EQ(image.RotateFlip(RotateNoneFlipX), Ok);
    EXPECT_EQ(drawn(), (std::vector<std::uint32_t> { 0xFF0000FFu, 0xFFFF0000u }));
    BitmapData data {};
    ASSERT_EQ(image.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // Writing through LockBits and finishing with UnlockBits must show up in the next draw.
    static_cast<std::uint32_t*>(data.Scan0)[0] = 0xFF00FF00u;
    ASSERT_EQ(image.UnlockBits(&data), Ok);
    EXPECT_EQ(drawn(), (std::vector<std::uint32_t> { 0xFF00FF00u, 0xFFFF0000u }));
}

TEST(GdiplusGraphics, ColourMatricesAreClamped)
{
    WindowDC window(4, 1);
    std::vector<std::uint32_t> pixels = { 0xFF804020u, 0xFFF0F0F0u };
    Bitmap image(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    // The last matrix row adds 0.05 of full scale, about 12.75, after scaling each channel by
    // 1.05. So 0x80 becomes 147 (0x93), 0x40 becomes 80 (0x50) and 0x20 becomes 46 (0x2E), while
    // 0xF0 reaches 264.75 and is clamped to 0xFF.
    ColorMatrix bright = { { { 1.05f, 0, 0, 0, 0 }, { 0, 1.05f, 0, 0, 0 }, { 0, 0, 1.05f, 0, 0 }, { 0, 0, 0, 1, 0 }, { 0.05f, 0.05f, 0.05f, 0, 1 } } };
    ImageAttributes attributes;
    attributes.SetColorMatrix(&bright);
    Graphics graphics(window.dc);
    graphics.DrawImage(&image, Rect(0, 0, 2, 1), 0, 0, 2, 1, UnitPixel, &attributes);
    EXPECT_EQ(window.surface->Pixel(0, 0), 0xFF93502Eu);
    EXPECT_EQ(window.surface->Pixel(1, 0), 0xFFFFFFFFu);
    ColorMatrix grey = { { { 0.3f, 0.3f, 0.3f, 0, 0 }, { 0.59f, 0.59f, 0.59f, 0, 0 }, { 0.11f, 0.11f, 0.11f, 0, 0 }, { 0, 0, 0, 1, 0 }, { 0, 0, 0, 0, 1 } } };
    attributes.SetColorMatrix(&grey);
    // Only the first pixel is drawn, into surface x 2; 79.76 rounds to 80, which is 0x50.
    graphics.DrawImage(&image, Rect(2, 0, 1, 1), 0, 0, 1, 1, UnitPixel, &attributes);
    // 0.3 * 128 + 0.59 * 64 + 0.11 * 32 = 79.76
    EXPECT_EQ(window.surface->Pixel(2, 0), 0xFF505050u);
}

TEST(GdiplusGraphics, FillsAndLines)
{
    WindowDC window(20, 20);
    Graphics graphics(window.dc);
    SolidBrush brush(Color(0xFF0B2138));
    // A width of 3 fills x 2..4 and y 2..9, so (5, 9) stays 0.
    EXPECT_EQ(graphics.FillRectangle(&brush, 2, 2, 23 - 20, 8), Ok);
    EXPECT_EQ(window.surface->Pixel(2, 2), 0xFF0B2138u);
    EXPECT_EQ(window.surface->Pixel(4, 9), 0xFF0B2138u);
    EXPECT_EQ(window.surface->Pixel(5, 9), 0u);
    Pen pen(Color(0xFF000000), 3);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    // The 3-pixel antialiased line along y 15 paints rows 14 to 16 solid black and leaves row 17
    // at 0.
    EXPECT_EQ(graphics.DrawLine(&pen, 0, 15, 19, 15), Ok);
    EXPECT_EQ(window.surface->Pixel(10, 14), 0xFF000000u);
    EXPECT_EQ(window.surface->Pixel(10, 16), 0xFF000000u);
    EXPECT_EQ(window.surface->Pixel(10, 17), 0u);
}

TEST(GdiplusGraphics, DeadDCDrawsNothing)
{
    // Held by pointer so the fixture can be destroyed partway through the test.
    auto window = std::make_unique<WindowDC>(10, 10);
    Graphics graphics(window->dc);
    // The Graphics object was made before the surface was marked destroyed, yet its fill still
    // fails and writes nothing.
    window->surface->MarkDestroyed();
    SolidBrush brush(Color(0xFFFFFFFF));
    EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 10, 10), InvalidParameter);
    EXPECT_EQ(window->surface->Pixel(5, 5), 0u);
    HDC dc = window->dc;
    window.reset();
    // After the fixture has released the DC, a Graphics built on the old handle starts out with
    // InvalidParameter and refuses to fill.
    Graphics stale(dc);
    EXPECT_EQ(stale.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(stale.FillRectangle(&brush, 0, 0, 10, 10), InvalidParameter);
}

} // namespace
