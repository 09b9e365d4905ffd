/*
 * Checks that a virtual clock installed with SetClockForTesting drives GetTickCount, GetSystemTime
 * and CurrentTime and calls its observers as it advances, and that the real clock returns once it
 * is removed. The FILETIME and local-time field conversions must round-trip.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Clock, VirtualClockDrivesTheTimeCalls)
{
    platform::VirtualClock clock(1'767'225'600); // 2026-01-01 00:00:00 UTC
    platform::SetClockForTesting(&clock);
    int notified = 0;
    int observer = platform::AddClockObserver([&] { ++notified; });

    DWORD start = GetTickCount();
    // 1500 ms moves the tick count by exactly 1500, Unix seconds by 1 (the half second is dropped)
    // and the system time's milliseconds to 500, and it calls the observer once.
    clock.AdvanceMillis(1500);
    EXPECT_EQ(GetTickCount() - start, 1500u);
    EXPECT_EQ(platform::CurrentTime(), 1'767'225'601);
    EXPECT_EQ(notified, 1);

    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wYear, 2026);
    EXPECT_EQ(utc.wMonth, 1);
    EXPECT_EQ(utc.wDay, 1);
    EXPECT_EQ(utc.wSecond, 1);
    EXPECT_EQ(utc.wMilliseconds, 500);

    platform::RemoveClockObserver(observer);
    // With the virtual clock removed, CurrentTime reads the real time again.
    platform::SetClockForTesting(nullptr);
    EXPECT_GT(platform::CurrentTime(), 1'700'000'000);
}

TEST(Clock, FileTimeRoundTrip)
{
    FILETIME time = platform::UnixMicrosToFileTime(0);
    // Unix time 0 must map to the FILETIME epoch offset, counted in 100-nanosecond units.
    EXPECT_EQ((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime, 116444736000000000ULL);
    EXPECT_EQ(platform::FileTimeToUnixMicros(platform::UnixMicrosToFileTime(1'234'567'891'000'000)), 1'234'567'891'000'000);
}

TEST(Clock, LocalFieldsRoundTrip)
{
    std::time_t time = platform::LocalTimeFromFields(2026, 3, 4, 5, 6, 7);
    std::tm tm = platform::LocalTime(time);
    // tm_year counts from 1900 and tm_mon from 0, so fields 2026 and 3 read back as 126 and 2.
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 4);
    EXPECT_EQ(tm.tm_hour, 5);
    EXPECT_EQ(tm.tm_sec, 7);
}

} // namespace
