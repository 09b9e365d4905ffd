#pragma once

// Loading skin images as GDI+ bitmaps. Every loader hands its image to the
// caller, who owns it. A null result means there was nothing to load (id 0,
// a missing file); an image that failed to decode is still returned, with
// a size of 0 x 0 and a status other than Ok. UI-thread code; any thread
// may call, since nothing is shared.

#include "skin/painter/SkinRecords.h"

#include "platform/gfx/Gdiplus.h"

#include <memory>

// Image `id` of the current module's resources. The type "Bitmap" (exactly)
// is a bitmap resource; any other type holds encoded image bytes. A missing
// resource gives an image without pixels.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinImageFromResource(UINT id, const CString& type);

// Null when the file does not exist.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinImageFromFile(const CString& path);

// An icon's image with its alpha. For 32-bit icons `source` receives the
// image the result was read from; the caller frees it after the result.
// An icon whose alpha is zero everywhere takes its shape from its mask.
// Null when the icon gives no bitmaps.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinImageFromIcon(HICON icon, std::unique_ptr<Gdiplus::Bitmap>& source);

// The image an element draws: a file when it exists, a copy of a given
// image object, else the resource. Null when none of them gives pixels.
std::unique_ptr<Gdiplus::Bitmap> LoadElementImage(int source, UINT id, const CString& type, const CString& path,
    const Gdiplus::Bitmap* object);

// A deep copy of the whole image in its own pixel format; null when there
// is no image or the copy fails.
std::unique_ptr<Gdiplus::Bitmap> CopyWholeImage(const Gdiplus::Bitmap* image);

// The frame count of the first frame dimension and, for several frames,
// each frame's delay in milliseconds. FALSE without an image. An animated
// image that carries no delays gives no delays.
BOOL GetImageFrameDelays(Gdiplus::Image* image, ImageFrameInfo* info);
