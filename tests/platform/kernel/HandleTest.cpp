/*
 * Checks handle bookkeeping. A closed handle's value is not handed to the next object created. A
 * closed, null or INVALID_HANDLE_VALUE handle makes close, set, reset and wait fail, and a second
 * close sets ERROR_INVALID_HANDLE.
 */
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <gtest/gtest.h>

TEST(KernelHandle, ValuesAreNeverReused)
{
    HANDLE first = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(CloseHandle(first));
    HANDLE second = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(HandleValue(first), HandleValue(second));
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
}

TEST(KernelHandle, StaleHandlesFailHarmlessly)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));

    // Clearing the last error first shows that the failed close is what set ERROR_INVALID_HANDLE.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_FALSE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(nullptr));
}
