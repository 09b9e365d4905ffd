/*
 * Converts between stat's timespec and FILETIME through Unix microseconds, so the nanoseconds
 * below one microsecond are dropped on the way in.
 */
#include "platform/files/internal/StatTimes.h"

#include "platform/base/Clock.h"

#include <cstdint>

namespace platform {

FILETIME FileTimeFromTimespec(const timespec& time)
{
    return UnixMicrosToFileTime(static_cast<std::int64_t>(time.tv_sec) * 1'000'000 + time.tv_nsec / 1000);
}

timespec TimespecFromFileTime(const FILETIME& time)
{
    std::int64_t micros = FileTimeToUnixMicros(time);
    std::int64_t seconds = micros / 1'000'000;
    std::int64_t rest = micros % 1'000'000;
    // C++ division truncates toward zero. For -1.5 s, micros = -1500000 gives seconds -1 and rest
    // -500000, which becomes -2 and 500000, so tv_nsec stays non-negative.
    if (rest < 0) {
        rest += 1'000'000;
        --seconds;
    }
    return { static_cast<std::time_t>(seconds), static_cast<long>(rest * 1000) };
}

} // namespace platform
