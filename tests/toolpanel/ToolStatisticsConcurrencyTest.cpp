/*
 * Tests that tool-use counting holds up under threads. Parallel counts on one key must add up, and
 * each count made while uploads run must end up either in a sent form or still in the file.
 */
#include "tests/toolpanel/StatisticsFixture.h"

#include <thread>

namespace {

TEST_F(StatisticsTest, ConcurrentCountsAreAllKept)
{
    // Four threads counting 20 times each must leave exactly 80 on the day's key.
    constexpr int kThreads = 4;
    constexpr int kCountsEach = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < kCountsEach; ++i)
                CountToolUse(5, kToolRunSection, m_file);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Value(kToolRunSection, "5_2014-3-2"), CString(std::to_string(kThreads * kCountsEach).c_str()));
}

// What was counted is either sent and taken off, or still in the file.
TEST_F(StatisticsTest, CountsDuringConcurrentUploadsAreNeverLost)
{
    Serve("/use", "code=100");
    constexpr int kCounts = 40;
    std::thread counter([this] {
        for (int i = 0; i < kCounts; ++i)
            CountToolUse(5, kToolRunSection, m_file);
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(UploadToolUse(m_moduleFolder, m_server.Url("/use").c_str(), m_settings));
    counter.join();

    long sent = 0;
    for (const auto& text : Texts()) {
        const size_t at = text.find("toolcount=5_2014-3-2_");
        // 21 is the length of the searched prefix, so atol reads the count that follows it. A
        // missing key reads as (none) and is taken as zero.
        if (at != std::string::npos)
            sent += std::atol(text.c_str() + at + 21);
    }
    const CString left = Value(kToolRunSection, "5_2014-3-2");
    EXPECT_EQ(sent + (left == "(none)" ? 0 : std::atol(left)), kCounts);
}

} // namespace
