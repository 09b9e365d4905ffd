/*
 * Turns the places a skin image can come from (a bitmap resource, a resource of encoded bytes, a
 * file, an icon or an existing image) into GDI+ bitmaps the caller owns. Resource bytes are copied
 * into a global memory block and decoded through a stream over it. A 32-bit icon is read pixel by
 * pixel so that its alpha is kept, and its alpha comes from the mask when every pixel's alpha is
 * zero. LoadElementImage picks the source from the element's setting and turns any 0 x 0 result
 * into null. GetImageFrameDelays reads an animated image's frame count and the delay of each
 * frame.
 */
#include "skin/painter/SkinImageLoad.h"

#include "platform/base/CodePage.h"
#include "platform/files/FileApi.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/gfx/Gdi.h"
#include "platform/resources/Resources.h"

#include <cstring>
#include <vector>

using namespace Gdiplus;

namespace {

// What a failed decode gives: an image object of size 0 x 0.
std::unique_ptr<Bitmap> ImageWithoutPixels()
{
    return std::make_unique<Bitmap>(static_cast<IStream*>(nullptr));
}

std::unique_ptr<Bitmap> ImageFromBytes(const void* bytes, DWORD size)
{
    // CreateStreamOnHGlobal needs a movable HGLOBAL, so the bytes are copied into a new block
    // rather than used where they lie.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return ImageWithoutPixels();
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // The stream owns the block and frees it with its last release.
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        GlobalFree(block);
        return ImageWithoutPixels();
    }
    auto image = std::make_unique<Bitmap>(stream);
    // Drops the reference CreateStreamOnHGlobal handed out.
    stream->Release();
    return image;
}

std::unique_ptr<Bitmap> LoadBitmapResource(HINSTANCE module, UINT id)
{
    // A failed load gives a null handle; FromHBITMAP then yields null or an image that failed, and
    // a null result becomes the image without pixels.
    HBITMAP handle = LoadBitmap(module, MAKEINTRESOURCE(id));
    std::unique_ptr<Bitmap> image(Bitmap::FromHBITMAP(handle, nullptr));
    DeleteObject(handle);
    return image ? std::move(image) : ImageWithoutPixels();
}

// Alpha is the top byte of each 32-bit ARGB pixel. An empty buffer counts as all zero.
bool AlphaIsZeroEverywhere(const std::uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (pixels[i] >> 24)
            return false;
    }
    return true;
}

// The mask is white where the icon is transparent.
void TakeAlphaFromMask(std::vector<std::uint32_t>& pixels, int width, int height, HBITMAP maskHandle)
{
    // A mask that cannot be made, or a pixel that cannot be read, leaves that pixel opaque. A
    // transparent pixel becomes 0, colour included; any other pixel keeps its colour and gets
    // alpha 0xFF.
    std::unique_ptr<Bitmap> mask(Bitmap::FromHBITMAP(maskHandle, nullptr));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color maskPixel;
            bool transparent = mask && mask->GetPixel(x, y, &maskPixel) == Ok && maskPixel.GetR() >= 0x80;
            std::uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
            pixel = transparent ? 0 : (pixel | 0xFF000000);
        }
    }
}

std::unique_ptr<Bitmap> ImageFromColourBitmap(const ICONINFO& info, std::unique_ptr<Bitmap>& source)
{
    // Null here, or a failed lock, makes the caller return null, and `source` is then left
    // untouched.
    std::unique_ptr<Bitmap> colour(Bitmap::FromHBITMAP(info.hbmColor, nullptr));
    if (!colour)
        return nullptr;
    BitmapData data {};
    if (colour->LockBits(nullptr, ImageLockModeRead, colour->GetPixelFormat(), &data) != Ok)
        return nullptr;
    int width = static_cast<int>(data.Width);
    int height = static_cast<int>(data.Height);
    const auto* first = static_cast<const std::uint32_t*>(data.Scan0);
    // The pixels are copied out so that the colour bitmap can be unlocked before the alpha is
    // changed.
    std::vector<std::uint32_t> pixels(first, first + static_cast<size_t>(width) * height);
    colour->UnlockBits(&data);
    if (AlphaIsZeroEverywhere(pixels.data(), pixels.size()))
        TakeAlphaFromMask(pixels, width, height, info.hbmMask);
    auto result = std::make_unique<Bitmap>(width, height, width * 4, PixelFormat32bppARGB,
        reinterpret_cast<BYTE*>(pixels.data()));
    // `source` is given the colour bitmap only when a result is built.
    source = std::move(colour);
    return result;
}

} // namespace

std::unique_ptr<Bitmap> LoadSkinImageFromResource(UINT id, const CString& type)
{
    if (id == 0)
        return nullptr;
    HINSTANCE module = AfxGetResourceHandle();
    // The comparison is case-sensitive, so "bitmap" is looked up as encoded bytes.
    if (std::strcmp(type, "Bitmap") == 0)
        return LoadBitmapResource(module, id);
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), type);
    // A missing or empty resource gives a 0 x 0 image, not null; LoadElementImage treats both the
    // same way.
    if (!resource)
        return ImageWithoutPixels();
    DWORD size = SizeofResource(module, resource);
    const void* bytes = LockResource(LoadResource(module, resource));
    if (!bytes || size == 0)
        return ImageWithoutPixels();
    return ImageFromBytes(bytes, size);
}

std::unique_ptr<Bitmap> LoadSkinImageFromFile(const CString& path)
{
    if (!PathFileExists(path))
        return nullptr;
    // GDI+ takes a wide path, so the path is converted to UTF-16.
    std::u16string widePath = platform::ToUtf16(path.view());
    return std::make_unique<Bitmap>(widePath.c_str());
}

std::unique_ptr<Bitmap> LoadSkinImageFromIcon(HICON icon, std::unique_ptr<Bitmap>& source)
{
    ICONINFO info {};
    // GetIconInfo creates a colour bitmap and a mask bitmap, and both are deleted below on every
    // path that gets this far.
    if (!GetIconInfo(icon, &info))
        return nullptr;
    BITMAP colourFacts {};
    std::unique_ptr<Bitmap> result;
    // A monochrome icon has no colour bitmap, so GetObject fails and the icon goes through
    // FromHICON.
    if (GetObject(info.hbmColor, sizeof colourFacts, &colourFacts) && colourFacts.bmBitsPixel == 32)
        result = ImageFromColourBitmap(info, source);
    else
        result.reset(Bitmap::FromHICON(icon));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}

std::unique_ptr<Bitmap> CopyWholeImage(const Bitmap* image)
{
    if (!image)
        return nullptr;
    Rect whole(0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
    return std::unique_ptr<Bitmap>(image->Clone(whole, image->GetPixelFormat()));
}

std::unique_ptr<Bitmap> LoadElementImage(int source, UINT id, const CString& type, const CString& path,
    const Bitmap* object)
{
    std::unique_ptr<Bitmap> image;
    // A file source whose path is empty or missing falls back to the resource, and so does an
    // object source with no object.
    if (source == SkinImageSourceFile && !path.IsEmpty() && PathFileExists(path))
        image = LoadSkinImageFromFile(path);
    else if (source == SkinImageSourceObject && object)
        image = CopyWholeImage(object);
    else
        image = LoadSkinImageFromResource(id, type);
    // This test also rejects the 0 x 0 images that failed loads return.
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0)
        return nullptr;
    return image;
}

BOOL GetImageFrameDelays(Image* image, ImageFrameInfo* info)
{
    if (!image || !info)
        return FALSE;
    // Only the first frame dimension is counted. An image with no dimensions reports 0 frames.
    UINT dimensionCount = image->GetFrameDimensionsCount();
    std::vector<GUID> dimensions(dimensionCount);
    UINT frameCount = 0;
    if (dimensionCount > 0 && image->GetFrameDimensionsList(dimensions.data(), dimensionCount) == Ok)
        frameCount = image->GetFrameCount(&dimensions[0]);
    info->frameCount = static_cast<int>(frameCount);
    info->delays.clear();
    UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    // A size smaller than the item header means the image has no delay property; a single frame
    // needs no delays.
    if (frameCount <= 1 || size < sizeof(PropertyItem))
        return TRUE;
    // The buffer holds the header and the value together, and `item->value` points into it.
    std::vector<std::uint8_t> storage(size);
    auto* item = reinterpret_cast<PropertyItem*>(storage.data());
    if (image->GetPropertyItem(PropertyTagFrameDelay, size, item) != Ok)
        return TRUE;
    // One 32-bit value per frame in hundredths of a second; a short
    // property gives only the delays it holds.
    size_t values = std::min<size_t>(frameCount, item->length / sizeof(std::uint32_t));
    const auto* delays = static_cast<const std::uint8_t*>(item->value);
    for (size_t i = 0; i < values; ++i) {
        std::uint32_t hundredths;
        // memcpy reads each value without assuming alignment. Example: stored values 10, 10 and 20
        // give delays of 100, 100 and 200 ms.
        std::memcpy(&hundredths, delays + i * sizeof hundredths, sizeof hundredths);
        info->delays.push_back(static_cast<int>(hundredths) * 10);
    }
    return TRUE;
}
