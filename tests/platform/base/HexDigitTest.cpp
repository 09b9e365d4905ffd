/*
 * Table test of HexDigitValue: 0-9, a-f and A-F give their values, while the characters next to
 * those ranges, NUL and a high byte give -1.
 */
#include "platform/base/HexDigit.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigitValue, DigitsOfEitherCaseAndNothingElse)
{
    struct Case {
        char ch;
        int value;
    } const cases[] = {
        { '0', 0 }, { '9', 9 }, { 'a', 10 }, { 'f', 15 }, { 'A', 10 }, { 'F', 15 },
        { 'g', -1 }, { 'G', -1 }, { '/', -1 }, { ':', -1 }, { '@', -1 }, { '`', -1 }, { '\0', -1 }, { '\xC1', -1 },
    };
    for (const Case& c : cases) {
        // The byte is traced as unsigned, so '\xC1' shows as 193 rather than a negative number.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.ch)));
        EXPECT_EQ(HexDigitValue(c.ch), c.value);
    }
    static_assert(HexDigitValue('c') == 12);
}

} // namespace
