/*
 * Exercises the resource layer: finding resources by id and type, reading their raw bytes and
 * decoding an image from them, loading GBK strings, bitmaps and icons, and switching the module
 * state that lookups follow. Most lookups go through AfxGetResourceHandle() or
 * CString::LoadString, which use whatever module state is current. The last test therefore
 * registers a second table and checks three things: AFX_MANAGE_STATE redirects loads to it for one
 * scope, a worker thread does the same after InheritModuleState, and an explicit handle reaches it
 * from anywhere.
 */
#include "platform/base/CodePage.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using platform::resources::ModuleStateScope;

TEST(Resources, FindsByIdAndTypeWithoutRegardToCase)
{
    // Each case pairs an id with a type and says whether FindResource should succeed. The id is
    // either a MAKEINTRESOURCE number or a name string. Type strings match without regard to case,
    // so "png" finds the PNG entry. A type given as the string "Bitmap" is not the numeric
    // RT_BITMAP type, and 12007 | 0x10000 is still expected to find 12007.
    struct Case {
        const char* name;
        LPCSTR id;
        LPCSTR type;
        bool found;
    } const cases[] = {
        { "png", MAKEINTRESOURCE(12007), "PNG", true },
        { "lower-case type", MAKEINTRESOURCE(12007), "png", true },
        { "high bits of the id", MAKEINTRESOURCE(12007 | 0x10000), "PNG", true },
        { "custom Bitmap type", MAKEINTRESOURCE(12008), "Bitmap", true },
        { "custom type is not RT_BITMAP", MAKEINTRESOURCE(12008), RT_BITMAP, false },
        { "RT_BITMAP", MAKEINTRESOURCE(12025), RT_BITMAP, true },
        { "html by name", "ErrorHtml", RT_HTML, true },
        { "missing id", MAKEINTRESOURCE(4), "PNG", false },
        { "wrong type", MAKEINTRESOURCE(12007), "GIF", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE tags any failure with the case name, so the failing table row can be told
        // apart.
        HRSRC resource = FindResource(AfxGetResourceHandle(), c.id, c.type);
        EXPECT_EQ(resource != nullptr, c.found);
    }
}

TEST(Resources, BytesAreTheFileAndDecodeThroughAStream)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(12007), "PNG");
    ASSERT_TRUE(resource);
    DWORD size = SizeofResource(module, resource);
    auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    ASSERT_TRUE(bytes);
    // A size above 8 guarantees the signature compare below reads only inside the resource.
    ASSERT_GT(size, 8u);
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG", 4), 0);

    // The skin loader's path: a global block, a stream on it, an image.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    // CreateStreamOnHGlobal needs an HGLOBAL, so the locked resource bytes are copied into a
    // movable block, which is unlocked before the stream uses it.
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE gives the block to the stream, which frees it on its final Release, so the test never
    // frees it itself.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    Gdiplus::Bitmap image(stream);
    // The test's reference is dropped before any checks, and the decoded image is expected to stay
    // usable.
    stream->Release();
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 4u);
    Gdiplus::Color colour;
    image.GetPixel(3, 1, &colour);
    // The pixel at (3, 1) is opaque blue in GDI+'s 0xAARRGGBB order.
    EXPECT_EQ(colour.GetValue(), 0xFF0000FFu);
    // Null inputs give null and zero rather than failing.
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
}

TEST(Resources, StringsAreGbk)
{
    char buffer[64] = "unchanged";
    // 14 is six two-byte GBK characters plus two '|' separators; the count excludes the
    // terminator.
    EXPECT_EQ(LoadString(AfxGetResourceHandle(), 1, buffer, sizeof buffer), 14);
    EXPECT_STREQ(buffer, GBK("后退|前进|刷新"));
    // Cut at a character boundary: 3 bytes hold one character.
    EXPECT_EQ(LoadString(AfxGetResourceHandle(), 1, buffer, 4), 2);
    EXPECT_STREQ(buffer, GBK("后"));
    // Id 3 has no string, so the call returns 0.
    EXPECT_EQ(LoadString(AfxGetResourceHandle(), 3, buffer, sizeof buffer), 0);
    CString text("old");
    // CString::LoadString takes no handle and reads from the current module.
    EXPECT_TRUE(text.LoadString(28));
    EXPECT_EQ(text, "Programs (*.exe)\n*.exe");
    // A failed load leaves the previous text as it was.
    EXPECT_FALSE(text.LoadString(17));
    EXPECT_EQ(text, "Programs (*.exe)\n*.exe");
}

TEST(Resources, BitmapsAndIcons)
{
    // 12025 is the RT_BITMAP entry from the first test; it loads as a 3-pixel-wide 32-bit bitmap
    // whose pixel (1, 1) is opaque green.
    HBITMAP bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(12025));
    ASSERT_TRUE(bitmap);
    BITMAP info {};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(platform::gfx::BitmapPixels(bitmap)->Pixel(1, 1), 0xFF008000u);
    DeleteObject(bitmap);
    // 12007 has type "PNG", not RT_BITMAP, so LoadBitmap finds nothing.
    EXPECT_EQ(LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(12007)), nullptr);

    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
    ASSERT_TRUE(icon);
    ICONINFO parts {};
    // GetIconInfo hands back bitmaps the caller must delete, which the test does after the pixel
    // checks.
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    std::unique_ptr<Gdiplus::Bitmap> colour(Gdiplus::Bitmap::FromHBITMAP(parts.hbmColor, nullptr));
    Gdiplus::BitmapData data {};
    // Locking in the bitmap's own pixel format reads its bytes unconverted.
    ASSERT_EQ(colour->LockBits(nullptr, Gdiplus::ImageLockModeRead, colour->GetPixelFormat(), &data), Gdiplus::Ok);
    // The icon's alpha survives in the colour bitmap's fourth byte.
    Gdiplus::Bitmap withAlpha(static_cast<INT>(data.Width), static_cast<INT>(data.Height), data.Stride, Gdiplus::PixelFormat32bppARGB,
        static_cast<BYTE*>(data.Scan0));
    colour->UnlockBits(&data);
    Gdiplus::Color pixel;
    withAlpha.GetPixel(0, 0, &pixel);
    // Pixel (0, 0) is opaque yellow, while (1, 0) must be fully transparent.
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFF00u);
    withAlpha.GetPixel(1, 0, &pixel);
    EXPECT_EQ(pixel.GetA(), 0);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is gone after the first destroy, so a second one fails.
    EXPECT_FALSE(DestroyIcon(icon));
}

// One string with id 1 and text "other" is given; the test relies on the PNG at 12007 not being
// found through this table.
const platform::resources::StringEntry kOtherStrings[] = { { 1u, "other" } };
const platform::resources::ResourceTable kOtherTable = { "other", nullptr, 0, kOtherStrings, 1 };

TEST(ModuleState, ExportsSwitchAndRestoreAndWorkersInherit)
{
    // The returned state's instance is the handle that resource lookups use for this table.
    auto* other = platform::resources::RegisterModule(&kOtherTable, false);
    auto* own = AfxGetStaticModuleState();
    EXPECT_EQ(platform::resources::CurrentModuleState(), own);
    CString text;
    {
        // Until the closing brace, `other` is current, so AfxGetResourceHandle() and
        // CString::LoadString go to its table.
        AFX_MANAGE_STATE(other);
        EXPECT_EQ(AfxGetResourceHandle(), other->instance);
        EXPECT_TRUE(text.LoadString(1));
        EXPECT_EQ(text, "other");
        EXPECT_EQ(FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(12007), "PNG"), nullptr);
        // A worker started here finds the same module once it inherits it.
        CString fromWorker;
        // The state is captured on this thread while `other` is current and handed to the worker,
        // which installs it before loading; join() makes fromWorker safe to read afterwards.
        std::thread worker([&, state = platform::resources::CurrentModuleState()] {
            platform::resources::InheritModuleState(state);
            fromWorker.LoadString(1);
        });
        worker.join();
        EXPECT_EQ(fromWorker, "other");
    }
    // Leaving the scope put the test's own state back.
    EXPECT_EQ(platform::resources::CurrentModuleState(), own);
    EXPECT_TRUE(text.LoadString(1));
    EXPECT_EQ(text, GBK("后退|前进|刷新"));
    // Lookups through the other module's handle work from anywhere.
    char buffer[16];
    // An explicit handle bypasses the current state; 5 is the byte length of "other".
    EXPECT_EQ(LoadString(other->instance, 1, buffer, sizeof buffer), 5);
}

} // namespace
