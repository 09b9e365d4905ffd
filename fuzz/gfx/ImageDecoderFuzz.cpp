// PNG and GIF bytes from resources and files; draws what decodes, so the
// drawing path sees every odd size the decoder lets through.

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/Surface.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    platform::gfx::DecodedImage image;
    if (platform::gfx::DecodeImage({ data, size }, image) != platform::gfx::DecodeStatus::Ok || size == 0)
        return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), data, size);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(block, TRUE, &stream);
    Gdiplus::Bitmap bitmap(stream);
    stream->Release();
    auto surface = platform::gfx::Surface::Create(16, 16);
    HDC dc = platform::gfx::CreateSurfaceDC(surface, { 0, 0 }, platform::gfx::Region(RECT { 0, 0, 16, 16 }));
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(&bitmap, Gdiplus::Rect(0, 0, 16, 16), 0, 0, static_cast<INT>(bitmap.GetWidth()),
        static_cast<INT>(bitmap.GetHeight()), Gdiplus::UnitPixel);
    bitmap.RotateFlip(Gdiplus::Rotate90FlipX);
    platform::gfx::ReleaseSurfaceDC(dc);
    return 0;
}
