/*
 * Checks WaitForObjectsOrWake, which waits on a handle array and on a WakeSignal. A wake is
 * reported as WAIT_OBJECT_0 plus the handle count, one index past the last handle. The tests show
 * that repeated signals collapse into one pending wake and that a signaled object is reported
 * ahead of a pending wake, which is then left in place. They also cover a wait with no handles at
 * all.
 */
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/kernel/WakeSignal.h"

#include <gtest/gtest.h>
#include <thread>

using platform::WaitForObjectsOrWake;
using platform::WakeSignal;

TEST(WakeSignal, PendingSignalEndsTheNextWaitOnce)
{
    WakeSignal wake;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    wake.Signal();
    wake.Signal();
    // With one handle, index 1 is the wake. The two signals ended only this one wait.
    EXPECT_EQ(WaitForObjectsOrWake(&event, 1, FALSE, INFINITE, &wake), WAIT_OBJECT_0 + 1);
    // No second wake was kept, so a zero timeout times out.
    EXPECT_EQ(WaitForObjectsOrWake(&event, 1, FALSE, 0, &wake), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(WakeSignal, SignaledObjectWinsOverTheSignal)
{
    WakeSignal wake;
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    wake.Signal();
    EXPECT_EQ(WaitForObjectsOrWake(&event, 1, FALSE, INFINITE, &wake), WAIT_OBJECT_0);
    // The object was reported first, and the wake is still pending, so it can be consumed here.
    EXPECT_TRUE(wake.TryConsume());
    CloseHandle(event);
}

TEST(WakeSignal, SignalFromAnotherThreadEndsAWait)
{
    WakeSignal wake;
    HANDLE events[2] = { CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr) };
    std::thread sender([&] { wake.Signal(); });
    // This is a wait for all with neither event set. The wake alone ends it and reports index 2,
    // the handle count.
    EXPECT_EQ(WaitForObjectsOrWake(events, 2, TRUE, INFINITE, &wake), WAIT_OBJECT_0 + 2);
    sender.join();
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

TEST(WakeSignal, ServingLoopEndsWhenTheObjectIsSignaled)
{
    // The shape of a serving wait: the other thread sends (signals) a few
    // times before it finally sets the event the loop waits for.
    WakeSignal wake;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            wake.Signal();
        SetEvent(event);
    });
    DWORD result = WAIT_FAILED;
    int served = 0;
    for (;;) {
        // Each wake returns WAIT_OBJECT_0 + 1 and the loop waits again. Any other result, such as
        // the event being set, ends the loop.
        result = WaitForObjectsOrWake(&event, 1, FALSE, INFINITE, &wake);
        if (result != WAIT_OBJECT_0 + 1)
            break;
        ++served;
    }
    worker.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    // Signals that arrive before the waiter takes one merge, so the loop serves five wakes or
    // fewer.
    EXPECT_LE(served, 5);
    CloseHandle(event);
}

TEST(WakeSignal, WaitWithoutObjects)
{
    WakeSignal wake;
    // With no handles, only a wake or the timeout can end the wait.
    EXPECT_EQ(WaitForObjectsOrWake(nullptr, 0, FALSE, 10, &wake), WAIT_TIMEOUT);
    std::thread sender([&] { wake.Signal(); });
    EXPECT_EQ(WaitForObjectsOrWake(nullptr, 0, FALSE, INFINITE, &wake), WAIT_OBJECT_0);
    sender.join();
    // With neither handles nor a wake signal there is nothing to wait on, and the call fails.
    EXPECT_EQ(WaitForObjectsOrWake(nullptr, 0, FALSE, INFINITE, nullptr), WAIT_FAILED);
}
