/*
 * Tests SplitString and SplitInts. Non-empty text replaces whatever the output vector held, while
 * empty text leaves the vector unchanged. SplitInts keeps the leading decimal of each piece.
 */
#include "net/helpers/SplitText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts the CString pieces so whole vectors can be compared with EXPECT_EQ.
std::vector<std::string> Strings(const std::vector<CString>& pieces)
{
    std::vector<std::string> result;
    for (const auto& piece : pieces)
        result.push_back(piece.str());
    return result;
}

TEST(SplitString, PiecesAroundEverySeparator)
{
    struct Case {
        const char* name;
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } const cases[] = {
        { "plain", "a|b|c", "|", { "a", "b", "c" } },
        { "empty rest", "a|", "|", { "a", "" } },
        { "two separators alone", "||", "|", { "", "", "" } },
        { "no separator", "abc", "|", { "abc" } },
        { "longer separator", "a::b", "::", { "a", "b" } },
        // "\x95\x7C" is a double-byte character whose trail byte is "|".
        { "trail byte is the separator", "\x95\x7C|x", "|", { "\x95\x7C", "x" } },
    };
    // Every separator splits, so n separators give n+1 pieces with the empty ones kept; "||"
    // therefore gives three empty strings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale entry shows that non-empty text replaces the list rather than appending to it.
        std::vector<CString> pieces { CString("stale") };
        SplitString(c.text, pieces, c.separator);
        EXPECT_EQ(Strings(pieces), c.pieces);
    }
}

TEST(SplitString, EmptyTextLeavesTheListUntouched)
{
    std::vector<CString> pieces { CString("kept") };
    SplitString("", pieces, "|");
    EXPECT_EQ(Strings(pieces), std::vector<std::string> { "kept" });
    std::vector<int> numbers { 7 };
    SplitInts("", numbers, ",");
    EXPECT_EQ(numbers, std::vector<int> { 7 });
}

TEST(SplitInts, LeadingDecimalOfEachPiece)
{
    std::vector<int> numbers { 99 };
    SplitInts("12,x,-3, 4abc,,99999999999", numbers, ",");
    // A piece with no leading number, such as "x" or the empty one, gives 0; a leading space is
    // skipped; a value past the int range clamps to 2147483647.
    EXPECT_EQ(numbers, (std::vector<int> { 12, 0, -3, 4, 0, 2147483647 }));
}

} // namespace
