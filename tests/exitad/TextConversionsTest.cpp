// The text helpers of Parthen's build: URL encoding byte by byte, the two
// code-page conversions into new buffers (with lengths that lie, texts that
// are no GBK and texts GBK cannot hold) and the MD5 text of a string.

#include "exitad/TextConversions.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Turns a returned buffer into a comparable string. A null pointer becomes <null>, so a failed
// check prints rather than reading through null.
std::u16string Wide(const WCHAR* text, int length)
{
    return text ? std::u16string(text, static_cast<size_t>(length)) : u"<null>";
}

} // namespace

TEST(UrlEncode, LettersAndDigitsStayWhiteSpaceIsPlusEverythingElseIsHex)
{
    struct Case {
        const char* name;
        std::string text;
        const char* encoded;
    };
    // Expected hex is upper case. Every byte other than an ASCII letter or digit is escaped on its
    // own, so the two bytes of a GBK character become two escapes and a lone lead byte at the end
    // is escaped alone.
    const Case cases[] = {
        { "empty", "", "" },
        { "the example", "a b&c", "a+b%26c" },
        { "letters and digits", "AZaz09", "AZaz09" },
        { "every white space", " \t\n\v\f\r", "++++++" },
        { "marks a browser would keep", "-_.~*'()/:?=", "%2D%5F%2E%7E%2A%27%28%29%2F%3A%3F%3D" },
        { "percent and plus", "%+", "%25%2B" },
        { "GBK bytes one by one", GBK("广告"), "%B9%E3%B8%E6" },
        { "a lone lead byte at the end", "a\x81", "a%81" },
        { "a zero byte inside", std::string("a\0b", 3), "a%00b" },
        { "high bytes are no letters", "\xE9\xFF", "%E9%FF" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(UrlEncode(CString(test.text)), CString(test.encoded));
    }
}

// Every '&' becomes the three characters %26, so 100000 bytes must grow to exactly 300000.
TEST(UrlEncode, ALongTextGrowsToThreeTimesItsLength)
{
    const std::string text(100000, '&');
    const CString encoded = UrlEncode(CString(text));
    ASSERT_EQ(encoded.GetLength(), 300000);
    EXPECT_EQ(encoded.Left(6), CString("%26%26"));
}

TEST(AnsiToWide, ConvertsTheGivenBytesIntoATerminatedBuffer)
{
    struct Case {
        const char* name;
        std::string text;
        // -2 stands for the text's own length because -1 is itself a length the function must
        // reject, as the next test shows.
        int length; // -2: the text's own length
        int characters;
        std::u16string wide;
    };
    // Bytes that form no GBK character must each become U+FFFD. Examples are a lead byte cut off
    // at the end and a lead byte before a byte no trail may be. 0x80 alone, however, is a
    // character.
    const Case cases[] = {
        { "ASCII", "Parthen", -2, 7, u"Parthen" },
        { "GBK characters", GBK("出错啦"), -2, 3, u"出错啦" },
        { "only the bytes given, no terminator needed", "abcdef", 3, 3, u"abc" },
        { "a zero byte inside counts as a character", std::string("a\0b", 3), 3, 3, std::u16string(u"a\0b", 3) },
        { "a lead byte cut off at the end", "a\xB3", -2, 2, u"a\uFFFD" },
        { "a byte no GBK text holds", "\xFFz", -2, 2, u"\uFFFDz" },
        { "0x80 is the euro sign in GBK", "\x80", -2, 1, u"\u20AC" },
        { "a lead byte before a byte no trail can be", "\x81\x7F", -2, 2, u"\uFFFD\x7F" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int length = test.length == -2 ? static_cast<int>(test.text.size()) : test.length;
        WCHAR* buffer = nullptr;
        // The call allocates the buffer. The test hands it to unique_ptr<WCHAR[]>, which frees it
        // with delete[].
        const int characters = AnsiToWide(test.text.data(), length, &buffer);
        std::unique_ptr<WCHAR[]> owned(buffer);
        ASSERT_EQ(characters, test.characters);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(Wide(buffer, characters), test.wide);
        // The count leaves out the terminator, which must sit right after the last character.
        EXPECT_EQ(buffer[characters], u'\0');
    }
}

TEST(AnsiToWide, NothingToConvertGivesZeroAndLeavesTheBufferAlone)
{
    // The sentinel shows that no allocation replaced the caller's pointer when there was nothing
    // to convert.
    WCHAR sentinel[1] = { u'x' };
    struct Case {
        const char* name;
        const char* text;
        int length;
    };
    const Case cases[] = {
        { "null text", nullptr, 5 },
        { "length 0", "abc", 0 },
        { "length -1 (a length must be given)", "abc", -1 },
        { "a negative length", "abc", -100 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WCHAR* buffer = sentinel;
        EXPECT_EQ(AnsiToWide(test.text, test.length, &buffer), 0);
        EXPECT_EQ(buffer, sentinel);
    }
    // A null place for the buffer must also give 0 instead of being written through.
    EXPECT_EQ(AnsiToWide("abc", 3, nullptr), 0);
}

TEST(WideToAnsi, ConvertsTheGivenUnitsAndMarksWhatGbkLacks)
{
    struct Case {
        const char* name;
        std::u16string wide;
        int length; // -2: the text's own length
        std::string bytes;
    };
    // Each character GBK cannot hold becomes one '?'. A surrogate pair gives a single mark, and a
    // lone surrogate of either kind gives one as well.
    const Case cases[] = {
        { "ASCII", u"Travik", -2, "Travik" },
        { "GBK characters", u"关闭", -2, GBK("关闭") },
        { "only the units given", u"abcdef", 2, "ab" },
        { "a character outside GBK", u"a\u20A9b", -2, "a?b" },
        { "a pair of surrogates", u"\U0001F600", -2, "?" },
        { "a lone high surrogate at the end", u"x\xD800", -2, "x?" },
        { "a lone low surrogate", u"\xDC00y", -2, "?y" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int length = test.length == -2 ? static_cast<int>(test.wide.size()) : test.length;
        char* buffer = nullptr;
        const int bytes = WideToAnsi(test.wide.data(), length, &buffer);
        std::unique_ptr<char[]> owned(buffer);
        ASSERT_EQ(bytes, static_cast<int>(test.bytes.size()));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(bytes)), test.bytes);
        EXPECT_EQ(buffer[bytes], '\0');
    }

    // Same refusals as AnsiToWide: a length of -1, null text or a zero length gives 0 and leaves
    // the pointer as it was.
    char sentinel[1] = { 'x' };
    char* buffer = sentinel;
    EXPECT_EQ(WideToAnsi(u"abc", -1, &buffer), 0);
    EXPECT_EQ(WideToAnsi(nullptr, 3, &buffer), 0);
    EXPECT_EQ(WideToAnsi(u"abc", 0, &buffer), 0);
    EXPECT_EQ(buffer, sentinel);
}

// Fifty thousand copies of one GBK character go to UTF-16 and back and must return byte for byte,
// so neither direction may cut a long text short.
TEST(TextConversions, ALongTextMakesTheRoundTripWhole)
{
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += GBK("页");
    WCHAR* wide = nullptr;
    const int characters = AnsiToWide(text.data(), static_cast<int>(text.size()), &wide);
    std::unique_ptr<WCHAR[]> ownedWide(wide);
    ASSERT_EQ(characters, 50000);
    char* back = nullptr;
    const int bytes = WideToAnsi(wide, characters, &back);
    std::unique_ptr<char[]> ownedBack(back);
    ASSERT_EQ(bytes, static_cast<int>(text.size()));
    EXPECT_EQ(std::string(back, static_cast<size_t>(bytes)), text);
}

TEST(GetStringMd5, GivesThirtyTwoLowerCaseHexDigitsOfTheBytes)
{
    struct Case {
        const char* name;
        std::string text;
        const char* digest;
    };
    // Expected digests are lower case. The empty, abc and sentence rows are the standard MD5 test
    // inputs.
    const Case cases[] = {
        { "empty", "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "a sentence", "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6" },
        { "GBK bytes", "\xB9\xE3\xB8\xE6", "c1bf11a363dc9edb4cdf5fcd80ad2e38" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(GetStringMd5(CString(test.text)), CString(test.digest));
    }
}
