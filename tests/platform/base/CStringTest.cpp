/*
 * Checks the platform CString on GBK text, where searches, replacements and case changes treat a
 * lead byte and its trail as one character, so a trail byte that equals '\\' or a letter is never
 * matched or changed. Other tests check that slicing clamps out-of-range bounds and that the
 * buffer, formatting, tokenizing and interned GBK literals work.
 */
#include "platform/base/CString.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

// "数" in GBK is 0xCA 0xFD; "\x95\x5C" is a character whose trail byte is "\".
constexpr const char* kTrailBackslash = "a\x95\x5C" "b";

TEST(CString, SearchesSkipTrailBytes)
{
    struct Case {
        const char* name;
        const char* text;
        char ch;
        // Expected index from the start and from the end; -1 means not found.
        int find;
        int reverseFind;
    } const cases[] = {
        { "ascii", "a\\b\\c", '\\', 1, 3 },
        { "trail byte is backslash", kTrailBackslash, '\\', -1, -1 },
        { "trail byte is a letter", "\xB0\x41x", 'A', -1, -1 },
        { "lead byte at the end", "ab\xB0", '\xB0', 2, 2 },
        { "empty", "", 'a', -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        EXPECT_EQ(text.Find(c.ch), c.find);
        EXPECT_EQ(text.ReverseFind(c.ch), c.reverseFind);
    }
}

TEST(CString, SubstringSearchMatchesOnlyAtCharacterBoundaries)
{
    CString text("\xB0\x41\x42");
    // "A" here is the trail byte of the first character, so "AB" starts at no character boundary;
    // "B" at index 2 does.
    EXPECT_EQ(text.Find("AB"), -1);
    EXPECT_EQ(text.Find("B"), 2);
    // Starting at index 2 skips the ".dat" at index 1, so the next one is found at 5.
    EXPECT_EQ(CString("x.dat.dat").Find(".dat", 2), 5);
    EXPECT_EQ(CString("abc").Find("c", 5), -1);
}

TEST(CString, CaseChangesLeaveDoubleByteCharactersAlone)
{
    CString text("AbC\xB0\x41");
    text.MakeLower();
    EXPECT_EQ(text, "abc\xB0\x41");
    text.MakeUpper();
    EXPECT_EQ(text, "ABC\xB0\x41");
    EXPECT_EQ(CString("ABC").CompareNoCase("abd"), -1);
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_GT(CString("b").Compare("a"), 0);
}

TEST(CString, ReplaceRemoveAndTrim)
{
    CString path("C:\\a b\\c d");
    EXPECT_EQ(path.Replace(" ", "%20"), 2);
    EXPECT_EQ(path, "C:\\a%20b\\c%20d");
    CString trail(kTrailBackslash);
    EXPECT_EQ(trail.Replace('\\', '/'), 0);
    EXPECT_EQ(trail.Remove('\\'), 0);
    CString padded("  \t value \r\n");
    EXPECT_EQ(padded.Trim(), "value");
    CString dots("..x..");
    // TrimLeft changes dots in place, so TrimRight then works on "x.." and gives "x".
    EXPECT_EQ(dots.TrimLeft('.'), "x..");
    EXPECT_EQ(dots.TrimRight("."), "x");
}

TEST(CString, SlicesClampTheirBounds)
{
    CString text("hello");
    EXPECT_EQ(text.Left(2), "he");
    EXPECT_EQ(text.Left(99), "hello");
    EXPECT_EQ(text.Right(3), "llo");
    EXPECT_EQ(text.Mid(1, 3), "ell");
    EXPECT_EQ(text.Mid(4, 99), "o");
    EXPECT_EQ(text.Mid(9), "");
    // A negative start is clamped to 0 and the count of 2 is kept, giving "he".
    EXPECT_EQ(text.Mid(-3, 2), "he");
    // Reading past the end gives '\0' rather than failing.
    EXPECT_EQ(text.GetAt(99), '\0');
}

TEST(CString, BufferAndFormat)
{
    CString text;
    // The buffer holds 16 characters plus a terminator, hence the size 17 for snprintf;
    // ReleaseBuffer takes the length from the terminator, which gives 3.
    char* buffer = text.GetBuffer(16);
    std::snprintf(buffer, 17, "%s", "abc");
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 3);
    text.Format("%d:%d|", 3, 4);
    EXPECT_EQ(text, "3:4|");
    text.AppendFormat("%02X", 0xAB);
    EXPECT_EQ(text, "3:4|AB");
    CString big;
    // A 5000-character result checks that Format sizes its output to the whole text.
    big.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(big.GetLength(), 5000);
}

TEST(CString, Tokenize)
{
    CString text("a||b|c");
    int position = 0;
    std::vector<std::string> tokens;
    // Empty fields between "||" are skipped. After the last token the position becomes -1, and the
    // loop tests it before pushing, so the token returned with -1 is dropped.
    for (CString token = text.Tokenize("|", position); position != -1; token = text.Tokenize("|", position))
        tokens.push_back(token.str());
    EXPECT_EQ(tokens, (std::vector<std::string> { "a", "b", "c" }));
}

TEST(CString, GbkLiteralsAreInterned)
{
    const char* first = GBK("数据");
    EXPECT_STREQ(first, "\xCA\xFD\xBE\xDD");
    // The same literal gives the same pointer, so GBK interns its converted text.
    EXPECT_EQ(first, GBK("数据"));
    EXPECT_EQ(CString(GBK("宋体")).GetLength(), 4);
}

} // namespace
