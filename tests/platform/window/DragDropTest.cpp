/*
 * Tests DragSession, which moves a data object across the screen and drives the IDropTarget
 * registered for the window under it, and the HDROP block built by MakeFileListData.
 * RecordingTarget accepts only data offering CF_HDROP, answers with its configured effect, and
 * records each call with its key state, point and calling thread. At a drop it copies the file
 * list out and keeps the paths. The tests then compare the call order, the thread of each call and
 * the round-tripped paths.
 */
#include "platform/window/dragdrop/DragDrop.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/kernel/Thread.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace testsupport;
using platform::window::DragSession;
using platform::window::MakeFileListData;
using platform::window::MakeTextData;

namespace {

struct Call {
    std::string what;
    DWORD keyState;
    POINTL point;
    // The id of the thread that made the callback, compared with the registering thread.
    DWORD thread;
};

// Accepts files with `answer`, records every call and the dropped paths.
class RecordingTarget final : public IDropTarget {
public:
    explicit RecordingTarget(DROPEFFECT answer)
        : m_answer(answer)
    {
    }
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        // Decided once at enter, because DragOver gets no data object and reuses it.
        m_hasFiles = data && data->HasFormat(CF_HDROP);
        Record("enter", keyState, point);
        *effect = m_hasFiles ? m_answer : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override
    {
        Record("over", keyState, point);
        *effect = m_hasFiles ? m_answer : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        Record("leave", 0, {});
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        Record("drop", keyState, point);
        // CopyData hands back a block the target owns, so it unlocks and frees it here.
        HGLOBAL block = data->CopyData(CF_HDROP);
        auto drop = static_cast<HDROP>(GlobalLock(block));
        // Index 0xFFFFFFFF asks for the file count instead of a path.
        UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[512] = {};
            DragQueryFile(drop, i, path, sizeof(path));
            std::lock_guard guard(m_lock);
            m_paths.push_back(path);
        }
        GlobalUnlock(block);
        GlobalFree(block);
        *effect = m_answer;
        return S_OK;
    }
    // Returns copies under the lock, since callbacks may be recording from another thread.
    std::vector<Call> Calls()
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    std::vector<std::string> Paths()
    {
        std::lock_guard guard(m_lock);
        return m_paths;
    }

private:
    void Record(const char* what, DWORD keyState, POINTL point)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back({ what, keyState, point, GetCurrentThreadId() });
    }
    DROPEFFECT m_answer;
    bool m_hasFiles = false;
    std::mutex m_lock;
    std::vector<Call> m_calls;
    std::vector<std::string> m_paths;
};

std::vector<std::string> Names(const std::vector<Call>& calls)
{
    std::vector<std::string> names;
    for (const Call& call : calls)
        names.push_back(call.what);
    return names;
}

std::vector<std::string> SomeFiles()
{
    // Three paths, one containing a GBK double-byte part; bytes and order must survive the trip
    // through the HDROP.
    return { std::string("\\home\\u\\") + GBK("桌面") + "\\Game.lnk", "\\opt\\tools\\a.exe", "\\opt\\tools\\B.LNK" };
}

} // namespace

TEST(DragDrop, ASessionEntersMovesAndDropsFilesInOrder)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    RecordingTarget target(DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    EXPECT_EQ(RegisterDragDrop(window, &target), DRAGDROP_E_ALREADYREGISTERED);
    {
        DragSession session(MakeFileListData(SomeFiles()));
        // The first move over a target only enters it; the second yields "over", and the drop
        // yields "drop".
        EXPECT_EQ(session.MoveTo({ 150, 160 }), DROPEFFECT_COPY);
        EXPECT_EQ(session.Target(), window);
        EXPECT_EQ(session.MoveTo({ 170, 180 }), DROPEFFECT_COPY);
        EXPECT_EQ(session.DropAt({ 170, 180 }), DROPEFFECT_COPY);
        // After a drop the session holds no target.
        EXPECT_EQ(session.Target(), nullptr);
    }
    std::vector<Call> calls = target.Calls();
    ASSERT_EQ(Names(calls), (std::vector<std::string> { "enter", "over", "drop" }));
    // Key state is MK_LBUTTON while dragging and 0 at the drop, as the button is released.
    EXPECT_EQ(calls[0].keyState, MK_LBUTTON);
    EXPECT_EQ(calls[0].point.x, 150);
    EXPECT_EQ(calls[1].point.y, 180);
    EXPECT_EQ(calls[2].keyState, 0u);
    EXPECT_EQ(target.Paths(), SomeFiles());
    EXPECT_EQ(RevokeDragDrop(window), S_OK);
    // Revoking twice reports the second as not registered.
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_NOTREGISTERED);
    DestroyWindow(window);
}

TEST(DragDrop, LeavingRefusingAndCrossingWindows)
{
    HWND left = MakeWindow(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND right = MakeWindow(WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 });
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, { 10, 10, 50, 50 }, right, 5);
    RecordingTarget leftTarget(DROPEFFECT_COPY);
    RecordingTarget rightTarget(DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(left, &leftTarget), S_OK);
    ASSERT_EQ(RegisterDragDrop(right, &rightTarget), S_OK);

    // Crossing to another window leaves the first; a child's drag goes to
    // its registered parent; off every window leaves.
    DragSession crossing(MakeFileListData({ "a" }));
    crossing.MoveTo({ 50, 50 });
    // Right sits at x 200, so its child at 10,10 to 50,50 covers screen 210 to 250 across and 10
    // to 50 down; (220,20) lands on the child and the drag goes to right.
    EXPECT_EQ(crossing.MoveTo({ 220, 20 }), DROPEFFECT_COPY);
    EXPECT_EQ(crossing.Target(), right);
    EXPECT_EQ(crossing.MoveTo({ 500, 500 }), DROPEFFECT_NONE);
    EXPECT_EQ(Names(leftTarget.Calls()), (std::vector<std::string> { "enter", "leave" }));
    EXPECT_EQ(Names(rightTarget.Calls()), (std::vector<std::string> { "enter", "leave" }));
    (void)child;

    // Data without files is refused, and its drop becomes a leave.
    DragSession text(MakeTextData("text"));
    EXPECT_EQ(text.MoveTo({ 50, 50 }), DROPEFFECT_NONE);
    EXPECT_EQ(text.DropAt({ 50, 50 }), DROPEFFECT_NONE);
    // A refused drop still enters, then ends as a leave, so left now has two enter/leave pairs.
    EXPECT_EQ(Names(leftTarget.Calls()), (std::vector<std::string> { "enter", "leave", "enter", "leave" }));

    // A session that ends over a target leaves it.
    {
        DragSession abandoned(MakeFileListData({ "b" }));
        // The session is destroyed while over right, and the destructor must send the leave.
        abandoned.MoveTo({ 250, 50 });
    }
    EXPECT_EQ(Names(rightTarget.Calls()).back(), "leave");
    // No drop reached left in any of these sessions.
    EXPECT_TRUE(leftTarget.Paths().empty());

    // A destroyed window's registration ends with it.
    DestroyWindow(left);
    DragSession late(MakeFileListData({ "c" }));
    EXPECT_EQ(late.MoveTo({ 50, 50 }), DROPEFFECT_NONE);
    // Registering a destroyed window fails as an invalid window.
    EXPECT_EQ(RegisterDragDrop(left, &leftTarget), DRAGDROP_E_INVALIDHWND);
    // A null target is refused.
    EXPECT_EQ(RegisterDragDrop(right, nullptr), E_INVALIDARG);
    DestroyWindow(right);
}

TEST(DragDrop, CallbacksRunOnTheRegisteringThread)
{
    std::atomic<HWND> window { nullptr };
    std::atomic<DWORD> uiThread { 0 };
    RecordingTarget target(DROPEFFECT_COPY);
    // The UI thread registers the target and must pump messages, because callbacks are run on it
    // through its message loop while this thread drives the session.
    std::thread ui([&] {
        HWND made = MakeWindow(WS_POPUP | WS_VISIBLE, { 400, 400, 500, 500 });
        RegisterDragDrop(made, &target);
        uiThread = GetCurrentThreadId();
        // Stored after uiThread, so once window is seen as set, uiThread is valid.
        window = made;
        MSG msg {};
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        RevokeDragDrop(made);
        DestroyWindow(made);
    });
    while (!window)
        std::this_thread::yield();
    {
        DragSession session(MakeFileListData({ GBK("工具.exe") }));
        EXPECT_EQ(session.MoveTo({ 450, 450 }), DROPEFFECT_COPY);
        EXPECT_EQ(session.DropAt({ 450, 450 }), DROPEFFECT_COPY);
    }
    // Ending the loop lets the UI thread revoke and destroy on the thread that registered.
    PostThreadMessage(uiThread, WM_QUIT, 0, 0);
    ui.join();
    std::vector<Call> calls = target.Calls();
    // Exactly an enter and a drop.
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& call : calls)
        EXPECT_EQ(call.thread, uiThread.load());
    EXPECT_EQ(target.Paths(), std::vector<std::string> { GBK("工具.exe") });
}

TEST(DragDrop, DragQueryFileCountsCutsAndMeasures)
{
    HGLOBAL block = MakeFileListData({ "\\a\\long-name.exe", "b" })->CopyData(CF_HDROP);
    auto drop = static_cast<HDROP>(GlobalLock(block));
    struct Case {
        const char* name;
        UINT index;
        bool buffer;
        UINT size;
        UINT expected;
        const char* text;
    };
    const Case cases[] = {
        { "count", 0xFFFFFFFF, false, 0, 2, "" },
        { "whole path", 0, true, 64, 16, "\\a\\long-name.exe" },
        { "cut to the buffer", 0, true, 5, 4, "\\a\\l" },
        { "length without buffer", 0, false, 0, 16, "" },
        { "second", 1, true, 64, 1, "b" },
        { "past the end", 2, true, 64, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[64] = {};
        EXPECT_EQ(DragQueryFile(drop, c.index, c.buffer ? text : nullptr, c.size), c.expected);
        EXPECT_STREQ(text, c.text);
    }
    // A null handle counts as no files.
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    // A file list offers no CF_TEXT, even when empty.
    EXPECT_EQ(MakeFileListData({})->CopyData(CF_TEXT), nullptr);
    GlobalUnlock(block);
    GlobalFree(block);
}
