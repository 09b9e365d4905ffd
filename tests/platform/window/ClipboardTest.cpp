/*
 * Tests the clipboard's ownership rules. One test copies mixed ASCII and GBK text through a
 * window-owned open, empty, set and close sequence, then reads it back. It also checks that a
 * block given to SetClipboardData belongs to the clipboard, which frees it when it is replaced or
 * emptied. The other test holds the clipboard open on one thread and shows that every call from
 * another thread fails, leaving a refused block with its caller. CopyText and ReadText wrap the
 * write and read sequences.
 */
#include "platform/window/dragdrop/Clipboard.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/window/TestWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace testsupport;

namespace {

// What the share dialog does with its address.
bool CopyText(HWND window, const std::string& text)
{
    // If the clipboard cannot be opened, nothing has been allocated yet, so returning is enough.
    if (!OpenClipboard(window))
        return false;
    // The clipboard is closed on this failure too, so this thread does not keep it open.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    // The size is one byte longer than the text so the terminator is copied and readers get a C
    // string.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // The result is true only when the clipboard accepted the block.
    bool handed = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    return handed;
}

std::string ReadText()
{
    std::string text = "unread";
    // Reading needs no owner window. A failed open, or no CF_TEXT block, returns the "unread"
    // marker.
    if (!OpenClipboard(nullptr))
        return text;
    auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    if (block) {
        // The text is copied out while the block is locked; the pointer is not used after the
        // unlock.
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

} // namespace

TEST(Clipboard, GbkTextRoundTripsAndTheClipboardOwnsItsBlocks)
{
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    // Multibyte GBK bytes follow the ASCII part so the round trip shows they pass through
    // unchanged.
    std::string address = std::string("http://127.0.0.1/ToolsList/Tool7.shtml ") + GBK("复制成功！");
    ASSERT_TRUE(CopyText(window, address));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ReadText(), address);

    // Replacing the text frees the block the clipboard held.
    ASSERT_TRUE(OpenClipboard(window));
    // The block is looked up inside an open session so the later size checks can see what happened
    // to it.
    auto held = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(held, nullptr);
    HGLOBAL replacement = GlobalAlloc(GMEM_DDESHARE, 2);
    std::memcpy(GlobalLock(replacement), "x", 2);
    GlobalUnlock(replacement);
    // Setting a format again returns the new handle, and the old block is freed, so its GlobalSize
    // reads 0.
    EXPECT_EQ(SetClipboardData(CF_TEXT, replacement), replacement);
    EXPECT_EQ(GlobalSize(held), 0u);
    // Emptying frees the block currently held as well.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalSize(replacement), 0u);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
    // Once the session is closed, the format is no longer listed.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    DestroyWindow(window);
}

TEST(Clipboard, AClipboardHeldByAnotherThreadRefusesEverything)
{
    // Both events are manual-reset. `opened` tells this thread the holder owns the clipboard, and
    // `release` lets the holder close it.
    HANDLE opened = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        EXPECT_TRUE(OpenClipboard(nullptr));
        SetEvent(opened);
        WaitForSingleObject(release, INFINITE);
        EXPECT_TRUE(CloseClipboard());
    });
    WaitForSingleObject(opened, INFINITE);
    HWND window = MakeWindow(WS_POPUP, { 0, 0, 10, 10 });
    // While the holder keeps the clipboard open, each call from this thread fails.
    EXPECT_FALSE(OpenClipboard(window));
    EXPECT_FALSE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // CloseClipboard fails because this thread never opened the clipboard.
    EXPECT_FALSE(CloseClipboard());
    // The refused block stays the caller's.
    EXPECT_EQ(GlobalSize(block), 4u);
    GlobalFree(block);
    SetEvent(release);
    holder.join();
    // After the holder has closed and been joined, the normal copy and read path works again.
    EXPECT_TRUE(CopyText(window, "after"));
    EXPECT_EQ(ReadText(), "after");
    CloseHandle(opened);
    CloseHandle(release);
    DestroyWindow(window);
}
