/*
 * Pure mappings from a button's flags to what is drawn: the state, the flash override, the strip
 * frame, the single-frame effect, the separate-image layers, the text group and the frame width.
 * SkinButtonEx calls several of them when it draws or takes a strip.
 */
#include "skin/controls/SkinButtonFace.h"

#include "platform/window/controls/Controls.h"

int ChooseButtonState(UINT itemState, int checkState, BOOL hover)
{
    // Priority is disabled, then pressed or checked, then hover, then focus; e.g. a checked box
    // under the pointer draws as pressed.
    if (itemState & ODS_DISABLED)
        return SkinButtonDisabled;
    if ((itemState & ODS_SELECTED) || checkState != 0)
        return SkinButtonPressed;
    if (hover)
        return SkinButtonHover;
    if (itemState & ODS_FOCUS)
        return SkinButtonFocused;
    return SkinButtonNormal;
}

int StateUnderFlash(int state, int flashState)
{
    if (flashState == SkinFlashRunning)
        return -1;
    if (flashState == SkinFlashPaused)
        return SkinButtonFlash;
    return state;
}

int StripFrameIndex(int state, int frameCount, BOOL flashOn)
{
    const int frames = frameCount < 1 ? 1 : frameCount;
    // Example: 5 frames with flashing on gives 4 state frames. Flash maps to frame 4, and Focused
    // (4) falls back to frame 0. Two frames with flashing on leave one state frame, so even the
    // flash state returns -1.
    const int stateFrames = flashOn ? frames - 1 : frames;
    if (stateFrames <= 1)
        return -1;
    if (state == SkinButtonFlash)
        return frames - 1;
    return state < stateFrames ? state : 0;
}

SingleFrameEffect SingleFrameEffectFor(int state)
{
    switch (state) {
    case SkinButtonHover:
    case SkinButtonFlash:
        return SingleFrameEffect::Brighten;
    case SkinButtonPressed:
        return SingleFrameEffect::PressedOffset;
    case SkinButtonDisabled:
        return SingleFrameEffect::Grey;
    default:
        return SingleFrameEffect::None;
    }
}

StateImageLayers StateImagesFor(int state, bool hasHover, bool hasPressed, bool hasDisabled)
{
    switch (state) {
    case SkinButtonHover:
        // The hover image is drawn over the normal image.
        if (hasHover)
            return { StateImage::Hover, StateImage::Normal, false };
        return { StateImage::Normal, StateImage::None, false };
    case SkinButtonPressed:
        // The pressed image is drawn with the normal image over it at the pressed offset.
        if (hasPressed)
            return { StateImage::Pressed, StateImage::Normal, true };
        return { StateImage::Normal, StateImage::None, false };
    case SkinButtonDisabled:
        return { hasDisabled ? StateImage::Disabled : StateImage::Normal, StateImage::None, false };
    default:
        return { StateImage::Normal, StateImage::None, false };
    }
}

int StateTextGroupFor(int state)
{
    switch (state) {
    case SkinButtonHover:
        return 1;
    case SkinButtonPressed:
        return 2;
    case SkinButtonDisabled:
        return 3;
    default:
        return 0;
    }
}

int FrameWidthOf(UINT imageWidth, int frameCount)
{
    const UINT frames = frameCount < 1 ? 1u : static_cast<UINT>(frameCount);
    // The remainder is dropped: 301 pixels over 4 frames gives 75 each.
    return static_cast<int>(imageWidth / frames);
}
