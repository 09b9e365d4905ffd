#pragma once

// Drawing the face of a skinned image button: one off-screen bitmap of the
// button's size gets the parent's pixels, then the state's strip frame or
// separate images, then the state texts, and is copied to the target in one
// go. Any thread may draw (the flash thread does), as long as the images
// are not replaced meanwhile.

#include "platform/base/WinTypes.h"
#include "platform/gfx/Gdiplus.h"

#include <functional>

// What a button draws its face from; the images stay the caller's.
struct SkinButtonImages {
    BOOL stripMode = TRUE;
    Gdiplus::Bitmap* strip = nullptr;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    BOOL flashOn = FALSE;
    Gdiplus::Bitmap* normal = nullptr;
    Gdiplus::Bitmap* hover = nullptr;
    Gdiplus::Bitmap* pressed = nullptr;
    Gdiplus::Bitmap* disabled = nullptr;
    POINT pressedOffset { 0, 0 };
};

// Draws the texts of a state into the off-screen DC.
using DrawFaceTexts = std::function<void(HDC dc, int state)>;

// A copy of the pixels of `parentDc` under the button (its window rectangle
// in the parent's client coordinates). Null without a DC or when the bitmap
// cannot be made; the caller owns the bitmap.
HBITMAP CaptureParentBackground(HWND button, HDC parentDc);

// Draws the button's face for `state` into `target` over `client`. A strip
// button without a strip draws nothing at all; a button of separate images
// draws what it has. `background` (may be null) goes under the face.
void DrawButtonFace(HDC target, const RECT& client, const SkinButtonImages& images, int state, HBITMAP background,
    const DrawFaceTexts& texts);
