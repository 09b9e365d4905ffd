/*
 * Checks that a live DebugCapture records each DebugPrintf or OutputDebugString call as one entry,
 * including calls from other threads. It also checks that formatted text is cut to 1024 bytes and
 * that output sent before the capture existed is not recorded.
 */
#include "platform/base/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(DebugOutput, CapturesFormattedTextCutAt1024Bytes)
{
    platform::DebugCapture capture;
    DebugPrintf("error:%d", 42);
    DebugPrintf("%s", std::string(3000, 'x').c_str());
    // The worker is joined before Entries() is read, so its text is already recorded.
    std::thread([] { OutputDebugString("from a worker"); }).join();
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "error:42");
    EXPECT_EQ(entries[1].size(), 1024u);
    EXPECT_EQ(entries[2], "from a worker");
}

TEST(DebugOutput, CaptureSeesOnlyItsOwnLifetime)
{
    DebugPrintf("before");
    platform::DebugCapture capture;
    DebugPrintf("during");
    EXPECT_EQ(capture.Text(), "during");
}

} // namespace
