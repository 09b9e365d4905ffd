/*
 * Checks that AfxBeginThread starts many workers, each signalling its own event and counting
 * itself, and that a suspended start is refused.
 */
#include "platform/framework/app/CWinThread.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::atomic<int> g_workersDone { 0 };

UINT CountAndReturnOne(LPVOID parameter)
{
    SetEvent(static_cast<HANDLE>(parameter));
    ++g_workersDone;
    return 1;
}

} // namespace

TEST(AfxBeginThread, StartsManyDetachedWorkers)
{
    g_workersDone = 0;
    std::vector<HANDLE> events;
    for (int i = 0; i < 17; ++i) {
        HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        events.push_back(event);
        CWinThread* thread = AfxBeginThread(CountAndReturnOne, event);
        ASSERT_NE(thread, nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE event : events)
        CloseHandle(event);
    // SetEvent comes before the increment, so the wait can return while workers still touch
    // g_workersDone; this waits until all 17 have counted.
    while (g_workersDone.load() < 17)
        Sleep(1);
}

TEST(AfxBeginThread, RefusesSuspendedStarts)
{
    EXPECT_EQ(AfxBeginThread(CountAndReturnOne, nullptr, THREAD_PRIORITY_NORMAL, 0, 4), nullptr);
}
