/*
 * Tests the skin image loaders for resources, files, icons and element sources. A resource load
 * gives an object even when the resource is missing or corrupt, with zero size and a status other
 * than Ok; only id 0 gives null. A file gives null when absent and an empty object when it does
 * not decode. Icons come out as 32-bit ARGB, with alpha from the colour bits or, when those have
 * none, from the mask, and LoadElementImage falls back to the resource but gives null for an image
 * without pixels.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/files/PathMapping.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Ids of the images in images/resources.txt.
constexpr UINT kNineZones = 1;
constexpr UINT kStill = 7;
constexpr UINT kOpaqueBitmap = 8;
constexpr UINT kTwoFrames = 9;
// Resource whose data does not decode; LoadSkinImageFromResource gives it zero size.
constexpr UINT kCorrupt = 10;
constexpr UINT kIcon = 12;

// object says whether a non-null pointer is expected; an object with width and height 0 is one
// that failed to load.
struct LoadCase {
    const char* name;
    UINT id;
    const char* type;
    bool object;
    UINT width;
    UINT height;
};

TEST(SkinImageLoad, ResourcesLoadByTypeAndMissingOnesHaveNoPixels)
{
    // Type matching: "Bitmap" takes the bitmap resource path and gives 5 x 3, while "bitmap" is
    // looked up as a custom type and finds nothing; custom types such as "png" match whatever
    // their case.
    const LoadCase cases[] = {
        { "id 0", 0, "PNG", false, 0, 0 },
        { "encoded image", kNineZones, "PNG", true, 21, 21 },
        { "custom types ignore case", kNineZones, "png", true, 21, 21 },
        { "bitmap resource", kOpaqueBitmap, "Bitmap", true, 5, 3 },
        { "lower-case bitmap is a custom type", kOpaqueBitmap, "bitmap", true, 0, 0 },
        { "missing resource", 999, "PNG", true, 0, 0 },
        { "missing bitmap resource", 999, "Bitmap", true, 0, 0 },
        { "corrupt image", kCorrupt, "PNG", true, 0, 0 },
        { "animated image", kTwoFrames, "GIF", true, 4, 3 },
    };
    for (const LoadCase& row : cases) {
        SCOPED_TRACE(row.name);
        auto image = LoadSkinImageFromResource(row.id, row.type);
        // An ASSERT in the loop ends the whole test at the first row whose null-ness is wrong.
        ASSERT_EQ(image != nullptr, row.object);
        if (!image)
            continue;
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
        // A zero width must come with a non-Ok status, which marks a failed load rather than an
        // empty image.
        if (row.width == 0) {
            EXPECT_NE(image->GetLastStatus(), Gdiplus::Ok);
        }
    }
}

TEST(SkinImageLoad, BitmapResourcesDrawOpaque)
{
    auto image = LoadSkinImageFromResource(kOpaqueBitmap, "Bitmap");
    ASSERT_TRUE(image);
    // 32bppRGB has no alpha channel, so the bitmap draws opaque.
    EXPECT_EQ(image->GetPixelFormat(), Gdiplus::PixelFormat32bppRGB);
    Gdiplus::Color pixel;
    ASSERT_EQ(image->GetPixel(0, 0, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetG(), 200);
}

TEST(SkinImageLoad, FilesLoadWhenTheyExist)
{
    // A missing file and an empty path give null, unlike missing resources.
    EXPECT_EQ(LoadSkinImageFromFile(testsupport::TempPath("absent.png").c_str()), nullptr);
    EXPECT_EQ(LoadSkinImageFromFile(""), nullptr);
    std::string path = testsupport::WritePngFile("blue.png", 7, 5, [](int, int) { return 0x800000FFu; });
    auto image = LoadSkinImageFromFile(path.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 7u);
    Gdiplus::Color pixel;
    ASSERT_EQ(image->GetPixel(6, 4, &pixel), Gdiplus::Ok);
    // The straight ARGB value 0x800000FF, alpha 0x80 over pure blue, comes back unchanged at the
    // far corner (6, 4) of the 7 x 5 file.
    EXPECT_EQ(pixel.GetValue(), 0x800000FFu);

    std::string garbage = testsupport::TempPath("garbage.png");
    std::ofstream(platform::NativePath(garbage), std::ios::binary) << "not an image";
    auto broken = LoadSkinImageFromFile(garbage.c_str());
    ASSERT_TRUE(broken) << "a file that exists gives an image object";
    EXPECT_EQ(broken->GetWidth(), 0u);
}

TEST(SkinImageLoad, IconsKeepTheirAlpha)
{
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kIcon));
    ASSERT_TRUE(icon);
    std::unique_ptr<Gdiplus::Bitmap> source;
    auto image = LoadSkinImageFromIcon(icon, source);
    ASSERT_TRUE(image);
    // The out-parameter receives a second bitmap alongside the result; the null-icon case below
    // leaves it empty.
    EXPECT_TRUE(source);
    EXPECT_EQ(image->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Color pixel;
    ASSERT_EQ(image->GetPixel(0, 0, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    ASSERT_EQ(image->GetPixel(3, 3, &pixel), Gdiplus::Ok);
    // Alpha near 100 at (3, 3) shows partial transparency survives; the check allows a difference
    // of one.
    EXPECT_NEAR(pixel.GetA(), 100, 1);
    EXPECT_EQ(pixel.GetB(), 255);
    DestroyIcon(icon);

    std::unique_ptr<Gdiplus::Bitmap> none;
    EXPECT_EQ(LoadSkinImageFromIcon(nullptr, none), nullptr);
    EXPECT_FALSE(none);
}

TEST(SkinImageLoad, IconWithoutAlphaTakesItsShapeFromTheMask)
{
    // Colour bits with no alpha at all, and a mask that is black (opaque)
    // on the left half and white (transparent) on the right.
    auto colour = platform::gfx::Surface::Create(4, 2);
    colour->Fill(0x00000000);
    auto mask = platform::gfx::SurfaceFromStraight(4, 2,
        { 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF });
    HICON icon = platform::gfx::AddGdiObject<HICON>(std::make_shared<platform::gfx::IconObject>(colour, mask));
    std::unique_ptr<Gdiplus::Bitmap> source;
    auto image = LoadSkinImageFromIcon(icon, source);
    ASSERT_TRUE(image);
    Gdiplus::Color pixel;
    // Column 1 lies in the black, opaque half of the mask and column 2 in the white half, so the
    // alphas are 255 and 0 although the colour bits hold no alpha.
    image->GetPixel(1, 1, &pixel);
    EXPECT_EQ(pixel.GetA(), 255);
    image->GetPixel(2, 1, &pixel);
    EXPECT_EQ(pixel.GetA(), 0);
    DestroyIcon(icon);
}

TEST(SkinImageLoad, FrameDelaysOfStillAndAnimatedImages)
{
    ImageFrameInfo info;
    // -5 is a sentinel: a null image returns false and must leave info untouched.
    info.frameCount = -5;
    EXPECT_FALSE(GetImageFrameDelays(nullptr, &info));
    EXPECT_EQ(info.frameCount, -5);

    auto still = LoadSkinImageFromResource(kStill, "PNG");
    // The preset delays must be cleared, since a still image has one frame and reports none; info
    // is then reused for the animated image.
    info.delays = { 1, 2, 3 };
    EXPECT_TRUE(GetImageFrameDelays(still.get(), &info));
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_TRUE(info.delays.empty());

    auto animated = LoadSkinImageFromResource(kTwoFrames, "GIF");
    EXPECT_TRUE(GetImageFrameDelays(animated.get(), &info));
    EXPECT_EQ(info.frameCount, 2);
    EXPECT_EQ(info.delays, (std::vector<int> { 100, 100 }));

    auto broken = LoadSkinImageFromResource(kCorrupt, "PNG");
    // A corrupt image still returns true but with no delays; its frame count is not checked.
    EXPECT_TRUE(GetImageFrameDelays(broken.get(), &info));
    EXPECT_TRUE(info.delays.empty());
}

TEST(SkinImageLoad, ElementImagesFallBackToTheResource)
{
    auto object = testsupport::SolidImage(3, 3, 0xFF00FF00);
    struct SourceCase {
        const char* name;
        int source;
        const char* path;
        const Gdiplus::Bitmap* object;
        UINT width;
    };
    const SourceCase cases[] = {
        { "resource", SkinImageSourceResource, "", nullptr, 21 },
        { "missing file", SkinImageSourceFile, "\\nowhere\\gone.png", nullptr, 21 },
        { "empty path", SkinImageSourceFile, "", nullptr, 21 },
        { "object", SkinImageSourceObject, "", object.get(), 3 },
        { "no object", SkinImageSourceObject, "", nullptr, 21 },
    };
    for (const SourceCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A missing or empty path and a null object all fall back to resource kNineZones, width
        // 21; only a real object gives its own width of 3.
        auto image = LoadElementImage(row.source, kNineZones, "PNG", row.path, row.object);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), row.width);
    }
    // Unlike LoadSkinImageFromResource, which gave this id an empty object, LoadElementImage
    // returns null.
    EXPECT_EQ(LoadElementImage(SkinImageSourceResource, kCorrupt, "PNG", "", nullptr), nullptr)
        << "an image without pixels draws nothing";
}

} // namespace
