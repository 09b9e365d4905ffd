/*
 * Checks WaitForMultipleObjects on three events. Events creates all three with one reset kind,
 * unset, and closes them when it goes out of scope. The tests cover the index that a wait-for-any
 * reports, how a wait-for-all takes auto-reset events together, waking from another thread, and
 * the errors for bad arguments.
 */
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

struct Events {
    HANDLE handles[3] {};
    Events(BOOL manualReset)
    {
        for (HANDLE& handle : handles)
            handle = CreateEvent(nullptr, manualReset, FALSE, nullptr);
    }
    ~Events()
    {
        for (HANDLE handle : handles)
            CloseHandle(handle);
    }
};

} // namespace

TEST(WaitForMultipleObjects, AnyGivesTheLowestSignaledIndex)
{
    // Manual-reset events stay set after a wait, so the second wait still sees event 2.
    Events events(TRUE);
    SetEvent(events.handles[2]);
    SetEvent(events.handles[1]);
    // Events 1 and 2 are both set, and the lower index, 1, is reported.
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    ResetEvent(events.handles[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, FALSE, 0), WAIT_OBJECT_0 + 2);
}

TEST(WaitForMultipleObjects, AllWaitsForEveryObject)
{
    Events events(FALSE);
    SetEvent(events.handles[0]);
    SetEvent(events.handles[2]);
    // Events 0 and 2 are set but event 1 is not, so the wait for all times out after 10 ms.
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, TRUE, 10), WAIT_TIMEOUT);
    // Nothing was taken by the wait that timed out.
    std::thread setter([&] { SetEvent(events.handles[1]); });
    // A wait for all reports WAIT_OBJECT_0, whichever event came last.
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, TRUE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    // The auto-reset events were all taken together.
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, WakesWhenAnotherThreadSets)
{
    // The wait may start before or after the setter runs, and both orders must report index 2.
    Events events(TRUE);
    std::thread setter([&] { SetEvent(events.handles[2]); });
    EXPECT_EQ(WaitForMultipleObjects(3, events.handles, FALSE, INFINITE), WAIT_OBJECT_0 + 2);
    setter.join();
}

TEST(WaitForMultipleObjects, BadArgumentsFail)
{
    Events events(TRUE);
    // The pair is a live event followed by a value that no event was created with.
    HANDLE withStale[2] = { events.handles[0], HandleFromValue<HANDLE>(0x7FFFFFF0) };
    struct Case {
        const char* name;
        DWORD count;
        const HANDLE* handles;
        DWORD error;
    };
    const Case cases[] = {
        { "no handles", 0, events.handles, ERROR_INVALID_PARAMETER },
        { "too many", MAXIMUM_WAIT_OBJECTS + 1, events.handles, ERROR_INVALID_PARAMETER },
        { "null array", 2, nullptr, ERROR_INVALID_PARAMETER },
        { "a stale handle", 2, withStale, ERROR_INVALID_HANDLE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the last error makes sure the code checked below comes from this call.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, FALSE, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
}
