/*
 * Serves wall time and a monotonic millisecond tick from whichever ClockSource is installed,
 * falling back to one process-wide system clock, and builds the Win32 time calls and the FILETIME
 * and SYSTEMTIME conversions on top of it. Installing a clock, and each move of a VirtualClock,
 * runs every registered observer. Observers live in an id-keyed map under a lock; notification
 * copies the map under the lock and calls the copies after releasing it.
 */
#include "platform/base/Clock.h"

#include "platform/base/Lock.h"

#include <chrono>
#include <map>

namespace platform {

namespace {

class SystemClock final : public ClockSource {
public:
    std::int64_t NowMicros() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::uint64_t TickMillis() const override
    {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

const SystemClock& TheSystemClock()
{
    // Allocated and never deleted, so the clock stays usable from other static objects'
    // destructors at process exit.
    static const auto* clock = new SystemClock;
    return *clock;
}

std::atomic<const ClockSource*>& Installed()
{
    static std::atomic<const ClockSource*> installed { nullptr };
    return installed;
}

struct Observers {
    platform::Lock lock;
    std::map<int, std::function<void()>> entries GUARDED_BY(lock);
    int nextId GUARDED_BY(lock) = 1;
};

Observers& TheObservers()
{
    static auto* observers = new Observers;
    return *observers;
}

void NotifyObservers()
{
    // Observers run on a copy taken under the lock and are called outside it, so an observer may
    // add or remove observers without deadlock; one removed during a notification can still run
    // once from the copy.
    std::map<int, std::function<void()>> copy;
    {
        platform::LockGuard guard(TheObservers().lock);
        copy = TheObservers().entries;
    }
    for (auto& [id, observer] : copy)
        observer();
}

// Seconds from 1601-01-01 to 1970-01-01, in microseconds; FILETIME counts from the former, Unix
// time from the latter.
constexpr std::int64_t kFileTimeEpochOffsetMicros = 11'644'473'600LL * 1'000'000LL;

void FillSystemTime(SYSTEMTIME* out, const std::tm& tm, int milliseconds)
{
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(milliseconds);
}

} // namespace

const ClockSource& Clock()
{
    // Acquire pairs with the release in SetClockForTesting, so a thread that sees the new pointer
    // also sees the clock it points to fully built.
    const ClockSource* clock = Installed().load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void SetClockForTesting(const ClockSource* clock)
{
    Installed().store(clock, std::memory_order_release);
    NotifyObservers();
}

VirtualClock::VirtualClock(std::int64_t startUnixSeconds)
    : m_nowMicros(startUnixSeconds * 1'000'000)
{
}

std::int64_t VirtualClock::NowMicros() const
{
    return m_nowMicros.load();
}

std::uint64_t VirtualClock::TickMillis() const
{
    return m_tickMillis.load();
}

void VirtualClock::AdvanceMillis(std::uint64_t milliseconds)
{
    m_tickMillis += milliseconds;
    m_nowMicros += static_cast<std::int64_t>(milliseconds) * 1000;
    NotifyObservers();
}

void VirtualClock::SetNowUnixSeconds(std::int64_t seconds)
{
    m_nowMicros = seconds * 1'000'000;
    NotifyObservers();
}

int AddClockObserver(std::function<void()> observer)
{
    auto& observers = TheObservers();
    platform::LockGuard guard(observers.lock);
    // Ids start at 1 and are not handed out twice, so removing an id that is already gone erases
    // nothing.
    int id = observers.nextId++;
    observers.entries.emplace(id, std::move(observer));
    return id;
}

void RemoveClockObserver(int id)
{
    auto& observers = TheObservers();
    platform::LockGuard guard(observers.lock);
    observers.entries.erase(id);
}

std::time_t CurrentTime()
{
    return static_cast<std::time_t>(Clock().NowMicros() / 1'000'000);
}

std::tm LocalTime(std::time_t time)
{
    std::tm result {};
    // localtime_r fills the local result, so concurrent callers do not share the static buffer
    // that localtime uses.
    localtime_r(&time, &result);
    return result;
}

std::time_t LocalTimeFromFields(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies; mktime also normalizes out-of-range
    // fields, so month 13 gives January of the next year.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::int64_t FileTimeToUnixMicros(const FILETIME& time)
{
    std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // ticks / 10 turns 100 ns units into microseconds since 1601; for example 116444736000000000
    // ticks is 11644473600000000 µs, which minus the offset gives 0, the Unix epoch.
    return static_cast<std::int64_t>(ticks / 10) - kFileTimeEpochOffsetMicros;
}

FILETIME UnixMicrosToFileTime(std::int64_t micros)
{
    auto ticks = static_cast<std::uint64_t>((micros + kFileTimeEpochOffsetMicros) * 10);
    return FILETIME { static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32) };
}

} // namespace platform

DWORD GetTickCount()
{
    // Truncated to 32 bits, so the value wraps to 0 about every 49.7 days of tick time.
    return static_cast<DWORD>(platform::Clock().TickMillis());
}

ULONGLONG GetTickCount64()
{
    return platform::Clock().TickMillis();
}

void GetLocalTime(SYSTEMTIME* time)
{
    std::int64_t micros = platform::Clock().NowMicros();
    std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    // The millisecond field is the sub-second part of the microseconds: 1700000000123456 µs gives
    // second 1700000000 and millisecond 123.
    platform::FillSystemTime(time, platform::LocalTime(seconds), static_cast<int>((micros / 1000) % 1000));
}

void GetSystemTime(SYSTEMTIME* time)
{
    std::int64_t micros = platform::Clock().NowMicros();
    std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm tm {};
    gmtime_r(&seconds, &tm);
    platform::FillSystemTime(time, tm, static_cast<int>((micros / 1000) % 1000));
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    *time = platform::UnixMicrosToFileTime(platform::Clock().NowMicros());
}
