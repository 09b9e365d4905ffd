/*
 * Checks CreateThread and thread handles: waiting, exit codes, closing a handle early, and the
 * refused suspended start. Gate pairs a manual-reset event with an atomic id. WaitAtGate publishes
 * its thread id and then blocks until the test sets release, so the test controls when the thread
 * ends.
 */
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

struct Gate {
    // The event is manual-reset and starts unset, so the thread blocks until SetEvent.
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> seenId { 0 };
    ~Gate() { CloseHandle(release); }
};

DWORD WaitAtGate(LPVOID parameter)
{
    auto* gate = static_cast<Gate*>(parameter);
    // The handle is copied out first, so the wait below needs nothing from the Gate.
    HANDLE release = gate->release;
    gate->seenId = GetCurrentThreadId();
    WaitForSingleObject(release, INFINITE);
    return 42;
}

DWORD ReturnSeven(LPVOID)
{
    return 7;
}

} // namespace

TEST(Thread, HandleWaitsForTheEndAndGivesTheExitCode)
{
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    // CreateThread fills id, which must differ from the caller's own id.
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // The id the thread saw for itself matches the id CreateThread reported.
    EXPECT_EQ(gate.seenId.load(), id);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // A thread stays signaled once it ended.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(Thread, ClosedHandleLeavesTheThreadRunning)
{
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
    ASSERT_TRUE(CloseHandle(thread));
    DWORD code = 0;
    // A closed handle no longer answers, even though its thread still runs.
    EXPECT_FALSE(GetExitCodeThread(thread, &code));

    // A second thread starts and runs to its end while the first still waits at the gate.
    HANDLE second = CreateThread(nullptr, 0, ReturnSeven, nullptr, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, INFINITE), WAIT_OBJECT_0);
    CloseHandle(second);
    SetEvent(gate.release);
    // The thread touches the gate only before it publishes its id.
    while (gate.seenId.load() == 0)
        Sleep(1);
}

TEST(Thread, SuspendedStartIsRefused)
{
    SetLastError(0);
    // 4 is refused with ERROR_INVALID_PARAMETER, and no handle is made.
    EXPECT_EQ(CreateThread(nullptr, 0, ReturnSeven, nullptr, 4 /* CREATE_SUSPENDED */, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
