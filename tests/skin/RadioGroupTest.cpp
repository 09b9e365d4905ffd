/*
 * Tests for PostToOtherGroupControls, which walks a window's dialog group and posts the given
 * message to every other control in it, returning how many were posted to. The fixture builds
 * three radios, the first starting a group with WS_GROUP, followed by a fourth control that starts
 * a new group and so ends the first one. The tests check that the caller is skipped, that a hidden
 * control can still start the walk, and that a control alone in its group or a null handle posts
 * nothing.
 */
#include "skin/controls/RadioGroup.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "skin/controls/SkinMessages.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 300, 200 });
        for (int i = 0; i < 3; ++i) {
            // Only the first radio carries WS_GROUP, so all three form one group.
            const DWORD group = i == 0 ? WS_GROUP : 0;
            m_radios[i] = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP | group, { 0, i * 20, 100, i * 20 + 20 },
                m_parent, 10 + i);
        }
        // WS_GROUP on this control starts the next group, so the walk stops before it.
        m_outside = MakeWindow(WS_CHILD | WS_VISIBLE | WS_GROUP, { 0, 100, 100, 120 }, m_parent, 20);
        automation::PumpUntilIdle();
        ClearSeen();
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        automation::PumpUntilIdle();
    }

    size_t Cancels(HWND window) { return SeenBy(window, CancelCheckedRadioMessage()).size(); }

    HWND m_parent = nullptr;
    HWND m_radios[3] {};
    HWND m_outside = nullptr;
};

} // namespace

TEST_F(RadioGroup, PostsToEveryOtherControlOfTheGroup)
{
    // Posting from the middle radio reaches the two others and not itself.
    EXPECT_EQ(PostToOtherGroupControls(m_radios[1], CancelCheckedRadioMessage()), 2);
    automation::PumpUntilIdle();
    EXPECT_EQ(Cancels(m_radios[0]), 1u);
    EXPECT_EQ(Cancels(m_radios[1]), 0u);
    EXPECT_EQ(Cancels(m_radios[2]), 1u);
    EXPECT_EQ(Cancels(m_outside), 0u);
}

TEST_F(RadioGroup, AHiddenButtonEndsItsWalkToo)
{
    // The group order skips a hidden control, so the walk never comes back
    // to it.
    ShowWindow(m_radios[0], SW_HIDE);
    // A walk started from the hidden first radio still reaches both of the others.
    EXPECT_EQ(PostToOtherGroupControls(m_radios[0], CancelCheckedRadioMessage()), 2);
    automation::PumpUntilIdle();
    EXPECT_EQ(Cancels(m_radios[1]), 1u);
    EXPECT_EQ(Cancels(m_radios[2]), 1u);
}

TEST_F(RadioGroup, ALoneButtonPostsNothing)
{
    // The outside control is the only one in its group, so there are no others to post to.
    EXPECT_EQ(PostToOtherGroupControls(m_outside, CancelCheckedRadioMessage()), 0);
    EXPECT_EQ(PostToOtherGroupControls(nullptr, CancelCheckedRadioMessage()), 0);
}
