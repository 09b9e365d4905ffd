/*
 * Exercises the window messaging layer: posting order, sends within one thread and across threads,
 * release of blocked senders, registered message ids, when paint arrives, quit, and key
 * translation. Most tests make windows with MakeWindow, whose handler lambda clears handled to let
 * messages it ignores pass on. Tests drive the queue directly through GetMessage, PeekMessage or
 * the RunUntil helper. Cross-thread tests coordinate with atomics and yield loops, because a send
 * to another thread's window is served only when that thread reads its queue.
 */
#include "platform/window/core/Messaging.h"

#include "platform/window/core/WindowHooks.h"
#include "platform/window/painting/Painting.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;

namespace {

// Private message ids above WM_USER: kAsk is the request, kDone carries a worker's result back to
// the main thread, and kAskBack is the return-leg send in the deadlock test.
constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kDone = WM_USER + 2;
constexpr UINT kAskBack = WM_USER + 3;

// Runs this thread's loop until a message `until` for any window arrives.
MSG RunUntil(UINT until)
{
    // The stop message is returned undispatched, so no handler sees it; if GetMessage returns 0 or
    // -1 first, the last message read comes back instead and its id differs from until.
    MSG msg {};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == until)
            return msg;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg;
}

} // namespace

// Messages 1 and 3 target the window and 2 targets no window; all three come back from one queue
// in posting order, and the windowless one keeps a null hwnd.
TEST(Messaging, PostIsFifoAndNullWindowPostsToOwnQueue)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    ASSERT_TRUE(PostMessage(window, kAsk, 1, 0));
    ASSERT_TRUE(PostMessage(nullptr, kAsk, 2, 0));
    ASSERT_TRUE(PostMessage(window, kAsk, 3, 0));
    MSG msg {};
    std::vector<WPARAM> order;
    // Filtering to kAsk alone leaves any messages queued by window creation untouched.
    while (PeekMessage(&msg, nullptr, kAsk, kAsk, PM_REMOVE)) {
        order.push_back(msg.wParam);
        if (msg.wParam == 2) {
            EXPECT_EQ(msg.hwnd, nullptr);
        }
        EXPECT_EQ(DispatchMessage(&msg), 0);
    }
    EXPECT_EQ(order, (std::vector<WPARAM> { 1, 2, 3 }));
    DestroyWindow(window);
}

// Every call on a destroyed or null handle reports failure or 0, a second DestroyWindow fails, and
// a hand-built WM_PAINT for the dead handle dispatches to nothing.
TEST(Messaging, DeadWindowsFailHarmlessly)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessage(window, kAsk, 0, 0));
    EXPECT_EQ(SendMessage(window, kAsk, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, kAsk, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(window));
    MSG msg { window, WM_PAINT, 0, 0, 0, {} };
    EXPECT_EQ(DispatchMessage(&msg), 0);
    // A handle value this test never created must not be taken for a window.
    EXPECT_FALSE(IsWindow(HandleFromValue<HWND>(0x7FFFFFF0)));
}

// Sending wParam 3 recurses through 2, 1 and 0: the innermost returns 10 and each level adds 10,
// giving 40 with depth peaking at 4, which can only happen if a same-thread send runs the handler
// on the caller's stack.
TEST(Messaging, SameThreadSendIsADirectReentrantCall)
{
    int depth = 0;
    int deepest = 0;
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [&](HWND self, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message != kAsk) {
            handled = false;
            return 0;
        }
        ++depth;
        deepest = std::max(deepest, depth);
        LRESULT inner = wParam > 0 ? SendMessage(self, kAsk, wParam - 1, 0) : 0;
        --depth;
        return inner + 10;
    });
    EXPECT_EQ(SendMessage(window, kAsk, 3, 0), 40);
    EXPECT_EQ(deepest, 4);
    DestroyWindow(window);
}

// The worker blocks in SendMessage until RunUntil on the main thread serves it; the handler adds
// wParam 2 to the worker's stack value 40, and the worker posts the 42 back as kDone's wParam.
TEST(Messaging, CrossThreadSendIsServedInGetMessageOnTheOwnerThread)
{
    std::atomic<std::thread::id> servedOn {};
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        if (message != kAsk) {
            handled = false;
            return 0;
        }
        servedOn = std::this_thread::get_id();
        // The sender's stack data is readable while the sender waits.
        return static_cast<LRESULT>(wParam) + *reinterpret_cast<const int*>(lParam);
    });
    std::thread worker([window] {
        int onStack = 40;
        LRESULT result = SendMessage(window, kAsk, 2, reinterpret_cast<LPARAM>(&onStack));
        PostMessage(window, kDone, static_cast<WPARAM>(result), 0);
    });
    MSG done = RunUntil(kDone);
    // The worker posts kDone only after its send returns, so the join waits at most for that post.
    worker.join();
    EXPECT_EQ(done.wParam, 42u);
    EXPECT_EQ(servedOn.load(), std::this_thread::get_id());
    DestroyWindow(window);
}

TEST(Messaging, SendsBackAndForthBetweenThreadsNeverDeadlock)
{
    // The owner sends to a worker's window; the worker's handler sends back
    // to the owner's window while the owner is still blocked in its send.
    HWND mine = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message != kAskBack) {
            handled = false;
            return 0;
        }
        return static_cast<LRESULT>(wParam) * 2;
    });
    std::atomic<HWND> theirs { nullptr };
    std::atomic<bool> stop { false };
    std::thread worker([&] {
        HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
            if (message != kAsk) {
                handled = false;
                return 0;
            }
            // This nested send reaches the owner while the owner is itself blocked sending to this
            // window, so it completes only if a waiting sender still serves incoming sends; for i
            // = 5 the owner answers 10 and this adds 1, giving 11.
            return SendMessage(mine, kAskBack, wParam, 0) + 1;
        });
        theirs = window;
        MSG msg {};
        while (!stop && GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        DestroyWindow(window);
    });
    // Sends before the worker publishes its window would target null.
    while (!theirs)
        std::this_thread::yield();
    for (WPARAM i = 0; i < 20; ++i)
        EXPECT_EQ(SendMessage(theirs, kAsk, i, 0), static_cast<LRESULT>(i * 2 + 1));
    // Setting stop alone leaves the worker asleep in GetMessage; the WM_NULL post wakes it so it
    // sees stop and destroys its window on its own thread.
    stop = true;
    PostMessage(theirs, WM_NULL, 0, 0);
    worker.join();
    DestroyWindow(mine);
}

// The owner thread never reads its queue, so the send can end only when the thread exits and its
// window goes with it; the sender then gets 0.
TEST(Messaging, BlockedSenderIsReleasedWhenTheOwnerThreadEnds)
{
    std::atomic<HWND> window { nullptr };
    std::atomic<bool> release { false };
    std::thread owner([&] {
        window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
        // Never reads its queue; ends once a send waits for it.
        while (!release)
            std::this_thread::yield();
    });
    while (!window)
        std::this_thread::yield();
    std::thread sender([&] {
        EXPECT_EQ(SendMessage(window, kAsk, 0, 0), 0);
    });
    // Waiting until the send is actually pending ensures the test covers a waiting sender, not a
    // send to an already dead window.
    while (platform::window::PendingSendsForTesting(window) == 0)
        std::this_thread::yield();
    release = true;
    owner.join();
    sender.join();
    EXPECT_FALSE(IsWindow(window));
}

TEST(Messaging, BlockedSenderIsReleasedWhenTheWindowIsDestroyed)
{
    // The handler would answer 7, but the window is destroyed before any queue read serves the
    // send, so the sender gets 0.
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0, [](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = message == kAsk;
        return 7;
    });
    std::atomic<LRESULT> result { -1 };
    std::thread sender([&] { result = SendMessage(window, kAsk, 0, 0); });
    while (platform::window::PendingSendsForTesting(window) == 0)
        std::this_thread::yield();
    DestroyWindow(window);
    sender.join();
    EXPECT_EQ(result.load(), 0);
}

// Names match regardless of case, and ids are shared across threads: the worker's uppercase name
// gets the same id. Ids lie in 0xC000 to 0xFFFF, and an empty or null name yields 0.
TEST(Messaging, RegisteredMessagesAreOnePerNameIgnoringCase)
{
    UINT a = RegisterWindowMessage("CancelCheckedRadio");
    UINT b = RegisterWindowMessage("cancelcheckedradio");
    UINT c = RegisterWindowMessage("AutoCustomMsgForDropmDragEnter_{C88E98F4_0099_43A4_A939_E55B92DA6392}");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(c, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
    UINT fromWorker = 0;
    std::thread([&] { fromWorker = RegisterWindowMessage("CANCELCHECKEDRADIO"); }).join();
    EXPECT_EQ(fromWorker, a);
}

// After Pump drains the startup messages, the posted message still comes before the paint
// invalidated ahead of it; once WM_PAINT is dispatched nothing remains to read.
TEST(Messaging, PaintComesOnlyWhenNothingElseWaits)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
    Pump();
    InvalidateRect(window, nullptr, TRUE);
    PostMessage(window, kAsk, 0, 0);
    MSG msg {};
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kAsk);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

// GetMessage returns FALSE for WM_QUIT but still fills msg, with exit code 3 in wParam.
TEST(Messaging, QuitEndsGetMessageWithItsCode)
{
    PostQuitMessage(3);
    MSG msg {};
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// The reader polls IsWindow while the window is destroyed on the main thread; the test needs that
// race to finish and the handle to read as dead afterwards.
TEST(Messaging, IsWindowIsSafeOnAnyThread)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    std::atomic<bool> running { true };
    std::thread reader([&] {
        while (running)
            (void)IsWindow(window);
    });
    DestroyWindow(window);
    running = false;
    reader.join();
    EXPECT_FALSE(IsWindow(window));
}

// For VK_PACKET the two upper bytes of lParam carry the character and the low word a repeat count
// of 1; TranslateMessage posts one WM_CHAR per byte, high byte first. The 'N' key down is expected
// to yield lowercase 'n'.
TEST(Messaging, TranslateMessageMakesOneCharPerByte)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    // "中" in GBK is D6 D0.
    MSG key { window, WM_KEYDOWN, VK_PACKET, static_cast<LPARAM>(0xD6D00001), 0, {} };
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg {};
    std::vector<WPARAM> chars;
    while (PeekMessage(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE))
        chars.push_back(msg.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM> { 0xD6, 0xD0 }));
    MSG letter { window, WM_KEYDOWN, 'N', 1, 0, {} };
    EXPECT_TRUE(TranslateMessage(&letter));
    ASSERT_TRUE(PeekMessage(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('n'));
    DestroyWindow(window);
}
