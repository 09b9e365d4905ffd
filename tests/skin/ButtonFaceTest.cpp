/*
 * Tests the pure helpers that decide how a skinned button is drawn. One helper picks the button's
 * state from its owner-draw item state, check and hover. Others decide how a flash overrides that
 * state, which frame of a strip image shows the state (or, when the strip is too short, which
 * single-frame effect does), which separate state images are layered and how, and which text group
 * and frame width apply. Each table case feeds one helper and compares its result.
 */
#include "skin/controls/SkinButtonFace.h"

#include "platform/window/controls/Controls.h"

#include <gtest/gtest.h>

TEST(ButtonFace, StateFromItemStateCheckAndHover)
{
    struct Case {
        const char* name;
        UINT itemState;
        int check;
        BOOL hover;
        int state;
    };
    // The cases show the precedence: disabled first, then selected or checked as pressed, then
    // hover, then focus, and otherwise normal.
    const Case cases[] = {
        { "plain", 0, 0, FALSE, SkinButtonNormal },
        { "disabled wins over everything", ODS_DISABLED | ODS_SELECTED | ODS_FOCUS, 1, TRUE, SkinButtonDisabled },
        { "selected", ODS_SELECTED, 0, TRUE, SkinButtonPressed },
        { "checked", ODS_FOCUS, 1, TRUE, SkinButtonPressed },
        { "hover over focus", ODS_FOCUS, 0, TRUE, SkinButtonHover },
        { "focus", ODS_FOCUS, 0, FALSE, SkinButtonFocused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseButtonState(c.itemState, c.check, c.hover), c.state);
    }
}

TEST(ButtonFace, FlashStateOverridesTheButtonsOwnDrawing)
{
    // A flash that never ran or has stopped keeps the button's state. A running flash gives -1
    // instead of a state, and a paused one shows the flash state.
    EXPECT_EQ(StateUnderFlash(SkinButtonHover, SkinFlashNever), SkinButtonHover);
    EXPECT_EQ(StateUnderFlash(SkinButtonHover, SkinFlashRunning), -1);
    EXPECT_EQ(StateUnderFlash(SkinButtonHover, SkinFlashPaused), SkinButtonFlash);
    EXPECT_EQ(StateUnderFlash(SkinButtonPressed, SkinFlashStopped), SkinButtonPressed);
}

TEST(ButtonFace, StripFramePerState)
{
    struct Case {
        const char* name;
        int state;
        int frames;
        BOOL flash;
        int frame;
    };
    // With 4 frames, normal, hover, pressed and disabled take frames 0 to 3, and focus shares
    // frame 0. With flash, frame 4 holds the flash. A state with no frame of its own falls back to
    // 0. When fewer than two state frames remain (one frame, two with flash, or a count below one,
    // which counts as 1), the result is -1.
    const Case cases[] = {
        { "4 frames, normal", SkinButtonNormal, 4, FALSE, 0 },
        { "4 frames, hover", SkinButtonHover, 4, FALSE, 1 },
        { "4 frames, pressed", SkinButtonPressed, 4, FALSE, 2 },
        { "4 frames, disabled", SkinButtonDisabled, 4, FALSE, 3 },
        { "4 frames, focused draws frame 0", SkinButtonFocused, 4, FALSE, 0 },
        { "5 frames with flash, disabled", SkinButtonDisabled, 5, TRUE, 3 },
        { "5 frames with flash, flash frame", SkinButtonFlash, 5, TRUE, 4 },
        { "5 frames with flash, focused", SkinButtonFocused, 5, TRUE, 0 },
        { "2 frames, disabled falls back to 0", SkinButtonDisabled, 2, FALSE, 0 },
        { "1 frame uses effects", SkinButtonHover, 1, FALSE, -1 },
        { "2 frames with flash leave one state frame", SkinButtonNormal, 2, TRUE, -1 },
        { "0 frames count as 1", SkinButtonPressed, 0, FALSE, -1 },
        { "negative frames count as 1", SkinButtonFlash, -3, TRUE, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripFrameIndex(c.state, c.frames, c.flash), c.frame);
    }
}

TEST(ButtonFace, SingleFrameEffects)
{
    // Hover and flash brighten the single frame, pressed draws it offset, disabled greys it, and
    // normal and focus draw it unchanged.
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonNormal), SingleFrameEffect::None);
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonFocused), SingleFrameEffect::None);
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonHover), SingleFrameEffect::Brighten);
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonFlash), SingleFrameEffect::Brighten);
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonPressed), SingleFrameEffect::PressedOffset);
    EXPECT_EQ(SingleFrameEffectFor(SkinButtonDisabled), SingleFrameEffect::Grey);
}

TEST(ButtonFace, SeparateImagesPerState)
{
    using I = StateImage;
    struct Case {
        const char* name;
        int state;
        bool hover, pressed, disabled;
        I under, over;
        bool offset;
    };
    // The flags say which separate images exist, and a state without its image draws the normal
    // image alone. Hover puts its image under the normal one. Pressed does the same and draws the
    // top layer at the pressed offset. Disabled replaces the normal image.
    const Case cases[] = {
        { "normal", SkinButtonNormal, true, true, true, I::Normal, I::None, false },
        { "hover image under the normal one", SkinButtonHover, true, false, false, I::Hover, I::Normal, false },
        { "hover without its image", SkinButtonHover, false, true, true, I::Normal, I::None, false },
        { "pressed with its image", SkinButtonPressed, false, true, false, I::Pressed, I::Normal, true },
        { "pressed without its image", SkinButtonPressed, true, false, true, I::Normal, I::None, false },
        { "disabled with its image", SkinButtonDisabled, false, false, true, I::Disabled, I::None, false },
        { "disabled without its image", SkinButtonDisabled, true, true, false, I::Normal, I::None, false },
        { "focused", SkinButtonFocused, true, true, true, I::Normal, I::None, false },
        { "flash", SkinButtonFlash, true, true, true, I::Normal, I::None, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateImageLayers layers = StateImagesFor(c.state, c.hover, c.pressed, c.disabled);
        EXPECT_EQ(layers.under, c.under);
        EXPECT_EQ(layers.over, c.over);
        EXPECT_EQ(layers.overAtPressedOffset, c.offset);
    }
}

TEST(ButtonFace, TextGroupsAndFrameWidths)
{
    // Normal, focus and flash share text group 0. Hover, pressed and disabled take groups 1, 2 and
    // 3.
    EXPECT_EQ(StateTextGroupFor(SkinButtonNormal), 0);
    EXPECT_EQ(StateTextGroupFor(SkinButtonFocused), 0);
    EXPECT_EQ(StateTextGroupFor(SkinButtonFlash), 0);
    EXPECT_EQ(StateTextGroupFor(SkinButtonHover), 1);
    EXPECT_EQ(StateTextGroupFor(SkinButtonPressed), 2);
    EXPECT_EQ(StateTextGroupFor(SkinButtonDisabled), 3);

    // The strip width is divided by the frame count and rounded down, so 100 / 3 = 33. A count of
    // zero or less leaves the whole width.
    EXPECT_EQ(FrameWidthOf(100, 3), 33);
    EXPECT_EQ(FrameWidthOf(100, 0), 100);
    EXPECT_EQ(FrameWidthOf(100, -2), 100);
    EXPECT_EQ(FrameWidthOf(0, 4), 0);
}
