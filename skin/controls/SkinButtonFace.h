#pragma once

// How a skinned image button chooses what to draw: the state from the
// owner-draw record and the button's own flags, the strip frame of a state,
// the images of separate-image mode, and the state-text group. Pure rules,
// no drawing.

#include "platform/base/WinTypes.h"

// The face drawn: a state of the button or the flash frame.
enum SkinButtonState : int {
    SkinButtonNormal = 0,
    SkinButtonHover = 1,
    SkinButtonPressed = 2, // pressed or checked
    SkinButtonDisabled = 3,
    SkinButtonFocused = 4,
    SkinButtonFlash = 5,
};

// The flashing of a button.
enum SkinFlashState : int {
    SkinFlashNever = 0,
    SkinFlashRunning = 1, // the flash thread draws; the button draws nothing
    SkinFlashPaused = 2, // the button shows the flash frame
    SkinFlashStopped = 3,
};

// The button types with behaviour of their own (the low bits of the style).
enum SkinButtonType : int {
    SkinButtonPush = 0,
    SkinButtonAutoCheck = 3,
    SkinButtonAutoRadio = 9,
};

// The click is reported on press, on release or when the pointer arrives.
enum SkinClickMode : int {
    SkinClickOnPress = 0,
    SkinClickOnRelease = 1,
    SkinClickOnHover = 2,
};

// The state for an owner-draw item state (ODS_*), the check state and the
// hover flag.
int ChooseButtonState(UINT itemState, int checkState, BOOL hover);

// What the button's own drawing does while it flashes: -1 draws nothing
// (the flash thread draws), otherwise the state to draw.
int StateUnderFlash(int state, int flashState);

// The strip frame of `state`, or -1 when the strip has a single state frame
// and that frame is drawn with the state's effect instead. With flashing on
// the last frame is the flash frame and not a state frame. A frame count
// below 1 counts as 1.
int StripFrameIndex(int state, int frameCount, BOOL flashOn);

// The effect on a single-frame strip.
enum class SingleFrameEffect { None, Brighten, PressedOffset, Grey };
SingleFrameEffect SingleFrameEffectFor(int state);

// The separate images drawn for a state, in drawing order.
enum class StateImage { None, Normal, Hover, Pressed, Disabled };
struct StateImageLayers {
    StateImage under = StateImage::None;
    StateImage over = StateImage::None;
    // `over` is the normal image drawn at the pressed offset.
    bool overAtPressedOffset = false;
};
StateImageLayers StateImagesFor(int state, bool hasHover, bool hasPressed, bool hasDisabled);

// The state-text group (0 normal, 1 hover, 2 pressed, 3 disabled) of a state.
int StateTextGroupFor(int state);

// A strip's frame width; a frame count below 1 counts as 1.
int FrameWidthOf(UINT imageWidth, int frameCount);
