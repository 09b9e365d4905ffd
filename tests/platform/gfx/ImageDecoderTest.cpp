// The decoder's limits: images and GIF frames that would need more memory
// than the limits allow fail as too large before their pixels exist, and
// GIF frames are clipped to the logical screen.

#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/ImageDecoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using platform::gfx::DecodedImage;
using platform::gfx::DecodeImage;
using platform::gfx::DecodeStatus;
using Bytes = std::vector<std::uint8_t>;

// Writes the most significant byte first, as PNG stores lengths and CRCs: 0x00000102 gives 00 00
// 01 02.
void PutBigEndian(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk is its length, then its type and data, then a CRC over type and data only. start is
// taken after the length is written so the CRC skips it.
void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A well-formed PNG head (right CRCs) that claims `width` x `height` RGBA
// pixels, with one small IDAT that holds far less than that.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height)
{
    Bytes png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    Bytes header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // Bit depth 8 and colour type 6 (RGBA), then zero for the compression, filter and interlace
    // methods.
    header.insert(header.end(), { 8, 6, 0, 0, 0 });
    PutChunk(png, "IHDR", header);
    // Sixty-four zero bytes compressed as a zlib stream make a well-formed IDAT that is far too
    // small for any claimed size.
    Bytes pixels(64, 0);
    Bytes packed(compressBound(static_cast<uLong>(pixels.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, pixels.data(), static_cast<uLong>(pixels.size()));
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

// Appends what giflib writes to the vector given to EGifOpen and reports the whole length as
// written.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The defaults make a 1 x 1 frame of colour 1 at the origin.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    bool interlaced = false;
    // The colour index of each pixel.
    std::function<int(int x, int y)> index = [](int, int) { return 1; };
};

// A GIF of a `width` x `height` screen with four colours (0 black, 1 red,
// 2 green, 3 blue) and the given frames.
Bytes MakeGif(int width, int height, const std::vector<GifFrame>& frames)
{
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToBytes, &error);
    EXPECT_NE(gif, nullptr);
    GifColorType colours[4] = { { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Every frame uses the four-colour global map, since no frame passes a map of its own.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const GifFrame& frame : frames) {
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        std::vector<int> rows;
        if (frame.interlaced) {
            // Interlaced rows are written in GIF pass order. For a height of 9 that is 0, 8, then
            // 4, then 2, 6, then 1, 3, 5, 7.
            for (int start : { 0, 4, 2, 1 })
                for (int y = start; y < frame.height; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(frame.width));
        for (int y : rows) {
            for (int x = 0; x < frame.width; ++x)
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>(frame.index(x, y));
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// One frame that claims `width` x `height` pixels on a 1 x 1 screen, with a
// few bytes of picture data: a GIF of a few hundred bytes.
Bytes HugeFrameOnATinyScreen(int width, int height)
{
    Bytes gif = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255 };
    // Frame width and height take two bytes each, low byte first, so 65535 is the largest size
    // that can be written.
    gif.insert(gif.end(), { 0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                              static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0, 2 });
    // About a kilobyte of arbitrary picture data (i * 37 truncated to a byte) follows, then a zero
    // block and the trailer.
    for (int block = 0; block < 4; ++block) {
        gif.push_back(255);
        for (int i = 0; i < 255; ++i)
            gif.push_back(static_cast<std::uint8_t>(i * 37));
    }
    gif.insert(gif.end(), { 0, 0x3B });
    return gif;
}

// Each default frame adds almost no data, so only the frame count and the screen size matter.
std::vector<GifFrame> TinyFrames(size_t count)
{
    return std::vector<GifFrame>(count);
}

// The numbers bound the limits. 16384 x 2048 is 33,554,432 pixels and gets past the size checks,
// while 6000 x 6000 is 36,000,000 and does not. GIF frames count at the screen's size: on a 4096 x
// 4096 screen, two 1 x 1 frames make 33,554,432 pixels and fit, and three make 50,331,648 and do
// not.
TEST(ImageDecoder, ImagesBeyondTheLimitsFailOnTheirSize)
{
    struct Case {
        const char* name;
        Bytes bytes;
        DecodeStatus status;
    } const cases[] = {
        { "PNG wider than the largest side", PngClaiming(20000, 1), DecodeStatus::TooLarge },
        { "PNG of more pixels than the limit", PngClaiming(6000, 6000), DecodeStatus::TooLarge },
        { "PNG at the limit is read, and its data is short", PngClaiming(16384, 2048), DecodeStatus::Corrupt },
        { "GIF screen beyond the limit", MakeGif(6000, 6000, TinyFrames(1)), DecodeStatus::TooLarge },
        { "GIF frames that together pass the limit", MakeGif(4096, 4096, TinyFrames(3)), DecodeStatus::TooLarge },
        { "GIF frames that together fit", MakeGif(4096, 4096, TinyFrames(2)), DecodeStatus::Ok },
        { "GIF of more frames than the limit", MakeGif(1, 1, TinyFrames(platform::gfx::kMaxImageFrames + 1)),
            DecodeStatus::TooLarge },
        { "GIF at the frame limit", MakeGif(1, 1, TinyFrames(platform::gfx::kMaxImageFrames)), DecodeStatus::Ok },
        { "GIF frame of more pixels than the limit", HugeFrameOnATinyScreen(65535, 65535), DecodeStatus::TooLarge },
        { "GIF frame larger than its screen, data short", HugeFrameOnATinyScreen(4000, 4000), DecodeStatus::Corrupt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        EXPECT_EQ(DecodeImage(c.bytes, image), c.status);
        // Any failure must leave no frames, and a success must leave at least one.
        EXPECT_EQ(image.frames.empty(), c.status != DecodeStatus::Ok);
    }
}

// The decoder's TooLarge must reach Gdiplus callers as OutOfMemory, with an empty bitmap.
TEST(ImageDecoder, TooLargeIsTheBitmapsOutOfMemory)
{
    const Bytes bytes = MakeGif(4096, 4096, TinyFrames(3));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    // TRUE makes the stream own the memory block, so releasing the stream frees it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    Gdiplus::Bitmap bitmap(stream);
    stream->Release();
    EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::OutOfMemory);
    EXPECT_EQ(bitmap.GetWidth(), 0u);
}

TEST(ImageDecoder, GifFramesAreClippedToTheScreen)
{
    // A 6 x 6 frame with its colour by quarter, at (2, 2) on a 4 x 4 screen,
    // then an interlaced 1 x 9 frame of rows 0, 1, 2, 3, ... in colours
    // 1, 2, 3, 1, ... in the first column.
    GifFrame big { .left = 2, .top = 2, .width = 6, .height = 6, .index = [](int x, int y) { return x < 2 && y < 2 ? 2 : 3; } };
    GifFrame stripe { .width = 1, .height = 9, .interlaced = true, .index = [](int, int y) { return 1 + y % 3; } };
    DecodedImage image;
    ASSERT_EQ(DecodeImage(MakeGif(4, 4, { big, stripe }), image), DecodeStatus::Ok);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    ASSERT_EQ(image.frames.size(), 2u);
    // Pixels are stored in rows of 4 as 0xAARRGGBB; 0 marks a pixel that no frame touched.
    const auto at = [&](size_t frame, int x, int y) { return image.frames[frame].pixels[static_cast<size_t>(y) * 4 + x]; };
    EXPECT_EQ(at(0, 0, 0), 0u);
    EXPECT_EQ(at(0, 1, 1), 0u);
    // Only the big frame's top-left quarter, which has colour 2, falls on the screen, at (2..3,
    // 2..3).
    EXPECT_EQ(at(0, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(at(0, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(at(0, 3, 2), 0xFF00FF00u);
    const std::uint32_t colours[] = { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u };
    // Stripe rows 0 to 3 survive the clip with indices 1, 2, 3, 1. They come out right only if
    // each interlaced row goes to its pass position.
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(1, 0, y), colours[y]);
    }
    // Outside the stripe the first frame's green remains, so each frame is built on the one
    // before.
    EXPECT_EQ(at(1, 3, 3), 0xFF00FF00u);
}

} // namespace
