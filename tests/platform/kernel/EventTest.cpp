/*
 * Exercises unnamed events through CreateEvent, SetEvent, ResetEvent and WaitForSingleObject. A
 * table covers manual and automatic reset with both initial states. Thread tests then check that a
 * manual-reset set releases every waiter and an automatic-reset set releases exactly one. A last
 * test checks that closing the handle during a wait ends that wait with a timeout or a failure.
 */
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(LocalEvent, InitialStateAndReset)
{
    struct Case {
        const char* name;
        BOOL manualReset;
        BOOL initialState;
        DWORD firstWait;
        DWORD secondWait;
    };
    // An auto-reset event that starts set is consumed by the first zero-timeout wait, so the
    // second wait times out; a manual one stays signaled for both waits.
    const Case cases[] = {
        { "manual, set", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0 },
        { "manual, clear", TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT },
        { "auto, set", FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT },
        { "auto, clear", FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE event = CreateEvent(nullptr, c.manualReset, c.initialState, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
        ASSERT_TRUE(SetEvent(event));
        // After a set followed by a reset, the event must be clear whatever its kind.
        ASSERT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        CloseHandle(event);
    }
}

TEST(LocalEvent, TimeOutWhenNeverSet)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // A 20 ms wait on an event that is never set must return WAIT_TIMEOUT rather than block.
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(LocalEvent, ManualResetReleasesEveryWaiter)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> released { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
                ++released;
        });
    // Some threads may not be waiting yet when the set happens; a manual-reset event stays set, so
    // those late waiters still return WAIT_OBJECT_0.
    SetEvent(event);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 4);
    CloseHandle(event);
}

TEST(LocalEvent, AutoResetReleasesOneWaiterPerSet)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // done is an auto-reset event that each released waiter sets, letting the loop confirm one
    // release before it sets the event again.
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> released { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            ASSERT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
            ++released;
            SetEvent(done);
        });
    // Each round sets the event once and waits for one done; released must then equal the round
    // number, so one set waking two waiters would push the count past i.
    for (int i = 1; i <= 3; ++i) {
        SetEvent(event);
        ASSERT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(released.load(), i);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    // All three sets were consumed by the three waiters, so the event ends clear.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
    CloseHandle(done);
}

TEST(LocalEvent, ClosingTheHandleDuringAWaitIsSafe)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The wait either finds the handle gone or times out on the object it
    // still holds; under the sanitizers this also proves no use after free.
    std::thread waiter([event] {
        DWORD result = WaitForSingleObject(event, 50);
        EXPECT_TRUE(result == WAIT_TIMEOUT || result == WAIT_FAILED) << result;
    });
    CloseHandle(event);
    waiter.join();
}
