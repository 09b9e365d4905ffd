/*
 * Checks that a critical section lets its owning thread enter twice while another thread waits:
 * the worker can only raise the counter after the owner's second leave, so the counter reads 1
 * before that leave and 2 after the join.
 */
#include "platform/kernel/CriticalSection.h"

#include <gtest/gtest.h>
#include <thread>

TEST(CriticalSection, OwnerMayEnterAgainAndOthersWait)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    int counter = 0;
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    std::thread other([&] {
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
    });
    ++counter;
    LeaveCriticalSection(&section);
    EXPECT_EQ(counter, 1);
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_EQ(counter, 2);
    DeleteCriticalSection(&section);
}
