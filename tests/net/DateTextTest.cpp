/*
 * Checks that ParseDateTime gives the same value as platform::LocalTimeFromFields for each
 * accepted spelling of a date, with or without a time, and gives -1 for text it cannot read.
 */
#include "net/helpers/DateText.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDateTime, AcceptedFormsGiveLocalTimes)
{
    struct Case {
        const char* name;
        const char* text;
        int year, month, day, hour, minute, second;
    } const cases[] = {
        { "date alone is midnight", "2026-12-15", 2026, 12, 15, 0, 0, 0 },
        { "date and time", "2026-12-15 08:30:05", 2026, 12, 15, 8, 30, 5 },
        { "hours and minutes", "2026-12-15 08:30", 2026, 12, 15, 8, 30, 0 },
        { "slashes", "2026/1/2", 2026, 1, 2, 0, 0, 0 },
        { "spaces", "2026 12 15 23:59:59", 2026, 12, 15, 23, 59, 59 },
        { "surrounding blanks", "  2026-12-15  ", 2026, 12, 15, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseDateTime(c.text), platform::LocalTimeFromFields(c.year, c.month, c.day, c.hour, c.minute, c.second));
    }
}

TEST(ParseDateTime, UnreadableTextIsNoDate)
{
    // Each text is rejected: February has no 31st, month 13 and hour 25 are out of range, a
    // trailing word is left over, and the day-first form and the year-month pair are not accepted
    // forms.
    for (const char* text : { "", "yesterday", "2026-02-31", "2026-13-01", "2026-12-15 25:00:00", "2026-12-15 08:30:00 x",
             "15.12.2026", "2026-12" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDateTime(text), -1);
    }
}

} // namespace
