/*
 * Paints a skinned button's face off-screen and copies the result to the target. DrawButtonFace
 * first gives up when a strip-mode button has no strip. It then builds a FaceCanvas the size of
 * the client rectangle and stretches the background over it. Next it draws either one strip frame
 * (or frame 0 with a colour effect) or the two state-image layers, and calls the caller's text
 * callback last, so the texts sit on top. One blit then puts the canvas on the target.
 * CaptureParentBackground makes the background bitmap a caller can pass in. The caller owns that
 * bitmap.
 */
#include "skin/controls/SkinButtonPainter.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "skin/controls/SkinButtonFace.h"

#include <memory>

namespace {

// GDI+ multiplies a row vector by this matrix, and row 4 adds a constant in 0..1 units. Each
// colour channel becomes c * 1.05 + 0.05, so 0.5 becomes 0.575, and alpha is left as it was.
Gdiplus::ColorMatrix Brightening()
{
    Gdiplus::ColorMatrix matrix {};
    for (int i = 0; i < 3; ++i) {
        matrix.m[i][i] = 1.05f;
        matrix.m[4][i] = 0.05f;
    }
    matrix.m[3][3] = 1;
    matrix.m[4][4] = 1;
    return matrix;
}

// Column j of the matrix holds the same weights, so every output channel is 0.3R + 0.59G + 0.11B.
// Pure red (1, 0, 0), for example, becomes grey at 0.3.
Gdiplus::ColorMatrix GreyScale()
{
    Gdiplus::ColorMatrix matrix {};
    const float weights[3] = { 0.3f, 0.59f, 0.11f };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            matrix.m[i][j] = weights[i];
    }
    matrix.m[3][3] = 1;
    matrix.m[4][4] = 1;
    return matrix;
}

// An off-screen copy of the button's area, copied to the target when done.
class FaceCanvas {
public:
    // With a zero or negative width or height nothing is created. If the DC or the bitmap cannot
    // be made, m_previous stays null. Either way Usable() reports false.
    FaceCanvas(HDC target, const RECT& client)
        : m_target(target)
        , m_width(client.right - client.left)
        , m_height(client.bottom - client.top)
    {
        if (m_width <= 0 || m_height <= 0)
            return;
        m_dc = CreateCompatibleDC(target);
        m_bitmap = CreateCompatibleBitmap(target, m_width, m_height);
        if (m_dc && m_bitmap)
            m_previous = SelectObject(m_dc, m_bitmap);
    }
    // The old bitmap is selected back before the bitmap is deleted, because GDI does not delete a
    // bitmap that is still selected into a DC. Only the handles that were actually created get
    // released.
    ~FaceCanvas()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    FaceCanvas(const FaceCanvas&) = delete;
    FaceCanvas& operator=(const FaceCanvas&) = delete;

    // True only once the bitmap is selected into the memory DC, which needs a positive size and
    // both creations to have succeeded.
    bool Usable() const { return m_previous != nullptr; }
    HDC Dc() const { return m_dc; }
    Gdiplus::Rect Whole() const { return { 0, 0, m_width, m_height }; }
    // Copies to the target's origin, not to client.left/top.
    void CopyToTarget() { BitBlt(m_target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY); }

private:
    HDC m_target;
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Stretches the whole background bitmap over the canvas. A null handle, or a conversion GDI+
// reports as failed, leaves the canvas as created. The unique_ptr frees the GDI+ copy.
void DrawBackground(FaceCanvas& canvas, HBITMAP background)
{
    if (!background)
        return;
    std::unique_ptr<Gdiplus::Bitmap> pixels(Gdiplus::Bitmap::FromHBITMAP(background, nullptr));
    if (!pixels || pixels->GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.DrawImage(pixels.get(), canvas.Whole(), 0, 0, static_cast<INT>(pixels->GetWidth()),
        static_cast<INT>(pixels->GetHeight()), Gdiplus::UnitPixel);
}

// Stretches the source band (sourceX, 0, width, height) into dest. Nothing is drawn for a null
// image or an empty source size.
void DrawPart(Gdiplus::Graphics& graphics, Gdiplus::Bitmap* image, const Gdiplus::Rect& dest, int sourceX, int width,
    int height, const Gdiplus::ImageAttributes* attributes = nullptr)
{
    if (!image || width <= 0 || height <= 0)
        return;
    graphics.DrawImage(image, dest, sourceX, 0, width, height, Gdiplus::UnitPixel, attributes);
}

void DrawStripFrame(FaceCanvas& canvas, const SkinButtonImages& images, int state)
{
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const Gdiplus::Rect whole = canvas.Whole();
    // A frame index of 0 or more picks that frame from the strip at x = frame * frameWidth. Frame
    // 2 with frameWidth 40, for example, reads x 80 to 120. A negative index falls through to
    // frame 0 with a state effect.
    const int frame = StripFrameIndex(state, images.frameCount, images.flashOn);
    if (frame >= 0) {
        DrawPart(graphics, images.strip, whole, frame * images.frameWidth, images.frameWidth, images.frameHeight);
        return;
    }
    Gdiplus::ImageAttributes attributes;
    switch (SingleFrameEffectFor(state)) {
    case SingleFrameEffect::Brighten: {
        const Gdiplus::ColorMatrix matrix = Brightening();
        attributes.SetColorMatrix(&matrix);
        DrawPart(graphics, images.strip, whole, 0, images.frameWidth, images.frameHeight, &attributes);
        break;
    }
    case SingleFrameEffect::Grey: {
        const Gdiplus::ColorMatrix matrix = GreyScale();
        attributes.SetColorMatrix(&matrix);
        DrawPart(graphics, images.strip, whole, 0, images.frameWidth, images.frameHeight, &attributes);
        break;
    }
    case SingleFrameEffect::PressedOffset: {
        // Same size as the canvas but moved by the offset. Pixels pushed past the edge are
        // clipped, and the band left uncovered keeps the background.
        const Gdiplus::Rect shifted { images.pressedOffset.x, images.pressedOffset.y, whole.Width, whole.Height };
        DrawPart(graphics, images.strip, shifted, 0, images.frameWidth, images.frameHeight);
        break;
    }
    case SingleFrameEffect::None:
        DrawPart(graphics, images.strip, whole, 0, images.frameWidth, images.frameHeight);
        break;
    }
}

// Maps a layer choice to its image. None, or an image the caller did not set, yields null, which
// DrawPart then skips.
Gdiplus::Bitmap* ImageOf(const SkinButtonImages& images, StateImage which)
{
    switch (which) {
    case StateImage::Normal:
        return images.normal;
    case StateImage::Hover:
        return images.hover;
    case StateImage::Pressed:
        return images.pressed;
    case StateImage::Disabled:
        return images.disabled;
    case StateImage::None:
        break;
    }
    return nullptr;
}

void DrawStateImages(FaceCanvas& canvas, const SkinButtonImages& images, int state)
{
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const Gdiplus::Rect whole = canvas.Whole();
    // StateImagesFor is told which of the optional images exist when it picks the two layers. The
    // normal image is not part of that test.
    const StateImageLayers layers
        = StateImagesFor(state, images.hover != nullptr, images.pressed != nullptr, images.disabled != nullptr);
    // The under layer always fills the whole canvas. The over layer goes on top of it, shifted by
    // pressedOffset when the layers ask for that.
    DrawPart(graphics, ImageOf(images, layers.under), whole, 0, images.frameWidth, images.frameHeight);
    Gdiplus::Rect overDest = whole;
    if (layers.overAtPressedOffset)
        overDest = { images.pressedOffset.x, images.pressedOffset.y, whole.Width, whole.Height };
    DrawPart(graphics, ImageOf(images, layers.over), overDest, 0, images.frameWidth, images.frameHeight);
}

} // namespace

// GetWindowRect gives screen coordinates. MapWindowPoints turns both corners into the parent's
// client coordinates, and those are the source for the blit from parentDc.
HBITMAP CaptureParentBackground(HWND button, HDC parentDc)
{
    if (!parentDc)
        return nullptr;
    RECT area {};
    GetWindowRect(button, &area);
    MapWindowPoints(nullptr, GetParent(button), reinterpret_cast<LPPOINT>(&area), 2);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    HBITMAP copy = CreateCompatibleBitmap(parentDc, width, height);
    HDC dc = CreateCompatibleDC(parentDc);
    // If either object could not be made, the other is freed so that nothing leaks on the null
    // return.
    if (!copy || !dc) {
        if (copy)
            DeleteObject(copy);
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ previous = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, width, height, parentDc, area.left, area.top, SRCCOPY);
    // The copy is deselected before its DC is deleted so that the returned bitmap can be selected
    // into other DCs.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return copy;
}

void DrawButtonFace(HDC target, const RECT& client, const SkinButtonImages& images, int state, HBITMAP background,
    const DrawFaceTexts& texts)
{
    if (images.stripMode && !images.strip)
        return;
    // Nothing reaches the target unless the whole off-screen canvas exists, so the target never
    // shows a half-drawn face.
    FaceCanvas canvas(target, client);
    if (!canvas.Usable())
        return;
    DrawBackground(canvas, background);
    if (images.stripMode)
        DrawStripFrame(canvas, images, state);
    else
        DrawStateImages(canvas, images, state);
    if (texts)
        texts(canvas.Dc(), state);
    canvas.CopyToTarget();
}
