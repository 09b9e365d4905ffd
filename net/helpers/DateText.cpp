/*
 * Parses date stamps in three separator forms, with an optional time, into a local time_t,
 * rejecting values out of range and dates that do not exist.
 */
#include "net/helpers/DateText.h"

#include "platform/base/Clock.h"

#include <cstdio>

namespace {

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

std::time_t ParseDateTime(const CString& text)
{
    CString trimmed(text);
    trimmed.Trim();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    // Each form: date fields with their separator, then an optional time.
    const char* const dateForms[] = { "%d-%d-%d%n", "%d/%d/%d%n", "%d %d %d%n" };
    for (const char* form : dateForms) {
        int consumed = 0;
        // %n is not counted in the return value; `consumed` gives where the time part starts.
        if (std::sscanf(trimmed, form, &year, &month, &day, &consumed) != 3 || consumed == 0)
            continue;
        const char* rest = trimmed.GetString() + consumed;
        hour = minute = second = 0;
        if (*rest != '\0') {
            // A fourth field means text after the seconds, which makes this form fail.
            int fields = std::sscanf(rest, " %d:%d:%d %c", &hour, &minute, &second, &end);
            // Hours and minutes only: "2026-12-15 08:30" scans 2 fields, and the rescan checks
            // that nothing follows the minutes.
            if (fields == 2) {
                second = 0;
                if (std::sscanf(rest, " %d:%d %c", &hour, &minute, &end) != 2)
                    continue;
            } else if (fields != 3) {
                continue;
            }
        }
        // Checks ranges before converting, so a value like month 13 fails here rather than being
        // normalised.
        if (!InRange(year, 1970, 9999) || !InRange(month, 1, 12) || !InRange(day, 1, 31) || !InRange(hour, 0, 23)
            || !InRange(minute, 0, 59) || !InRange(second, 0, 59))
            return -1;
        std::time_t time = platform::LocalTimeFromFields(year, month, day, hour, minute, second);
        // mktime normalises 31 February into March; such a text is no date.
        std::tm check = platform::LocalTime(time);
        if (check.tm_mday != day || check.tm_mon != month - 1)
            return -1;
        return time;
    }
    return -1;
}
