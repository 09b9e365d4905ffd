#pragma once

// The process clock. Wall time and the monotonic tick come from one source
// that tests replace with a `VirtualClock`; everything in the layer that
// reads the time (the Win32 time calls, timers, waits measured in ticks)
// reads it here. Thread-safe.

#include "platform/base/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Wall time, microseconds since 1970-01-01 UTC.
    virtual std::int64_t NowMicros() const = 0;
    // Monotonic milliseconds since an arbitrary start.
    virtual std::uint64_t TickMillis() const = 0;
};

// The clock in force: the system's, unless a test installed another.
const ClockSource& Clock();

// Installs `clock` (not owned; it must outlive its use) or, with null, the
// system clock again.
void SetClockForTesting(const ClockSource* clock);

// A clock that only moves when told. Observers run on the advancing thread
// after each change, so that timers and waits can re-check their deadlines.
class VirtualClock final : public ClockSource {
public:
    explicit VirtualClock(std::int64_t startUnixSeconds = 1'767'225'600); // 2026-01-01 00:00 UTC
    std::int64_t NowMicros() const override;
    std::uint64_t TickMillis() const override;

    void AdvanceMillis(std::uint64_t milliseconds);
    // Moves the wall time only (the tick never goes back).
    void SetNowUnixSeconds(std::int64_t seconds);

private:
    std::atomic<std::int64_t> m_nowMicros;
    std::atomic<std::uint64_t> m_tickMillis { 1000 };
};

// Called after a virtual clock moves; returns an id for RemoveClockObserver.
int AddClockObserver(std::function<void()> observer);
void RemoveClockObserver(int id);

// Seconds since 1970 of the clock in force.
std::time_t CurrentTime();
// Local breakdown of a time (the process's TZ decides the zone and daylight saving).
std::tm LocalTime(std::time_t time);
// Local time from fields; daylight saving as the system decides (mktime).
// Returns -1 for fields that do not make a time.
std::time_t LocalTimeFromFields(int year, int month, int day, int hour, int minute, int second);

} // namespace platform

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

namespace platform {
// FILETIME (100 ns since 1601) to and from Unix microseconds.
std::int64_t FileTimeToUnixMicros(const FILETIME& time);
FILETIME UnixMicrosToFileTime(std::int64_t micros);
} // namespace platform
