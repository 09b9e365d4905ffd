/*
 * Checks the byte-level text helpers: the length of the character at an index, ASCII-only case
 * changes and comparisons, and two-digit hex output.
 */
#include "platform/base/AsciiCase.h"
#include "platform/base/GbkText.h"
#include "platform/base/HexDigit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(GbkCharLength, LeadBytesTakeTheNextByteUnlessLast)
{
    struct Case {
        const char* name;
        std::string_view text;
        size_t index;
        size_t length;
    } const cases[] = {
        { "ascii", "ab", 0, 1 },
        { "lead 0x81", "\x81\x40", 0, 2 },
        { "lead 0xFE", "\xFE\xFE", 0, 2 },
        { "0x80 is no lead", "\x80\x40", 0, 1 },
        { "0xFF is no lead", "\xFF\x40", 0, 1 },
        { "lead in the last position", "a\xC4", 1, 1 },
        { "trail byte looked at alone", "\xC4\xE3", 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lead bytes are 0x81 to 0xFE, and one counts as 2 only when a byte follows it. Index 1 of
        // "\xC4\xE3" gives 1, so the result depends only on the byte at the index and on what
        // follows it.
        EXPECT_EQ(platform::GbkCharLength(c.text, c.index), c.length);
    }
    static_assert(platform::IsGbkLeadByte(0x81) && !platform::IsGbkLeadByte(0xFF));
}

TEST(AsciiCase, OnlyAsciiLettersChange)
{
    // Bytes at or above 0x80 stay unchanged, and so do '@', '[', '`' and '{', the neighbours of
    // the letter ranges.
    EXPECT_EQ(platform::AsciiLowered("Button #32770 \xC4\xC3 Z@[`{"), "button #32770 \xC4\xC3 z@[`{");
    EXPECT_EQ(platform::AsciiUppered("res://a\xD6\xD0z"), "RES://A\xD6\xD0Z");
    EXPECT_TRUE(platform::EqualsIgnoringAsciiCase("Content-Length", "content-LENGTH"));
    // Non-ASCII bytes must match exactly, and a difference in length makes two strings unequal.
    EXPECT_FALSE(platform::EqualsIgnoringAsciiCase("\xC4\xE3", "\xC4\xC3"));
    EXPECT_FALSE(platform::EqualsIgnoringAsciiCase("abc", "ab"));
    EXPECT_TRUE(platform::StartsWithIgnoringAsciiCase("HTTP://host", "http://"));
    EXPECT_FALSE(platform::StartsWithIgnoringAsciiCase("http:", "http://"));
}

TEST(AppendHexByte, TwoDigitsHighFirstInEitherCase)
{
    std::string text = "%";
    // 0x0F gives "0F": the high digit comes first and is written even when it is 0. Letters are
    // uppercase unless Lower is passed.
    platform::AppendHexByte(text, 0x0F);
    platform::AppendHexByte(text, 0xAB, platform::HexLetters::Lower);
    platform::AppendHexByte(text, 0xC4);
    EXPECT_EQ(text, "%0FabC4");
    static_assert(platform::HexDigitChar(10) == 'A' && platform::HexDigitChar(10, platform::HexLetters::Lower) == 'a');
}

} // namespace
