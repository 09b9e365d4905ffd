/*
 * Checks the platform's code page calls: decoding cases for GBK, UTF-8, Big5 and Latin-1, the -1
 * length, error codes, default-character reporting, GBK lead bytes and UTF-8 validity. Two
 * exhaustive tests compare the 936 tables with glibc iconv's CP936 converter over every lead and
 * trail pair and every BMP character. A seeded random test compares the one-pass UTF-8 to GBK
 * conversion with decoding to UTF-16 and then encoding. Mismatches are counted rather than
 * reported one at a time, so a broken table gives one failure.
 */
#include "platform/base/CodePage.h"

#include "platform/base/LastError.h"
#include "platform/base/Utf.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string ToWide(UINT codePage, const std::string& bytes)
{
    // The first call only measures; the second fills a string pre-set to '#', so any unit the call
    // leaves unwritten shows up.
    int needed = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(needed), u'#');
    int written = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), needed);
    EXPECT_EQ(written, needed);
    return wide;
}

TEST(CodePage, MultiByteToWideChar)
{
    struct Case {
        const char* name;
        UINT codePage;
        std::string bytes;
        std::u16string wide;
    } const cases[] = {
        { "gbk", 936, "\xCA\xFD" "a", u"\u6570a" },
        { "acp is gbk", CP_ACP, "\xCA\xFD", u"\u6570" },
        { "gbk euro", 936, "\x80", u"\u20AC" },
        { "gbk lone lead byte", 936, "a\xCA", u"a\uFFFD" },
        { "utf-8", CP_UTF8, "\xE6\x95\xB0", u"\u6570" },
        { "utf-8 overlong", CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "utf-8 surrogate", CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
        { "utf-8 cut", CP_UTF8, "a\xE6\x95", u"a\uFFFD" },
        { "utf-8 astral", CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "big5", 950, "\xA4\xA4", u"\u4E2D" },
        { "latin-1", 28591, "\xE9", u"\u00E9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.wide);
    }
}

TEST(CodePage, LengthMinusOneCountsTheTerminator)
{
    // With length -1 the terminator counts, so "ab" needs 3 units, and the third one written is
    // '\0'.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
    char16_t out[3] = { u'x', u'x', u'x' };
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, out, 3), 3);
    EXPECT_EQ(out[2], u'\0');
}

TEST(CodePage, FailuresReturnZero)
{
    char16_t small[1];
    // An output buffer that is too small gives 0 and ERROR_INSUFFICIENT_BUFFER, not a partial
    // count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, small, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(57002, 0, "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsValidCodePage(57002));
    EXPECT_TRUE(IsValidCodePage(936));
    // With MB_ERR_INVALID_CHARS, an invalid byte fails the call instead of becoming U+FFFD.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, PagesOfTheXmlEncodingTable)
{
    // PT154 (Cyrillic-Asian) and ISO 6937 are named by XML declarations.
    char16_t out[2] = {};
    EXPECT_EQ(MultiByteToWideChar(154, 0, "\xA1", 1, out, 2), 1);
    EXPECT_EQ(out[0], u'\u040E');
    EXPECT_EQ(MultiByteToWideChar(20269, 0, "A", 1, out, 2), 1);
    EXPECT_EQ(out[0], u'A');
    EXPECT_TRUE(IsValidCodePage(154));
    EXPECT_TRUE(IsValidCodePage(20269));
}

TEST(CodePage, WideCharToMultiByteReportsTheDefaultCharacter)
{
    struct Case {
        const char* name;
        std::u16string wide;
        std::string bytes;
        BOOL usedDefault;
    } const cases[] = {
        { "mappable", u"\u6570a", "\xCA\xFD" "a", FALSE },
        { "unmappable", u"a\u0E01b", "a?b", TRUE },
        { "lone surrogate", u"a\xD800", "a?", TRUE },
        { "astral pair", u"\U0001F600", "?", TRUE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pre-set to 7 so the test proves the call writes TRUE or FALSE into it.
        BOOL used = 7;
        int needed = WideCharToMultiByte(936, 0, c.wide.data(), static_cast<int>(c.wide.size()), nullptr, 0, nullptr, &used);
        std::string bytes(static_cast<size_t>(needed), '#');
        EXPECT_EQ(WideCharToMultiByte(936, 0, c.wide.data(), static_cast<int>(c.wide.size()), bytes.data(), needed, nullptr, &used), needed);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(used, c.usedDefault);
    }
    BOOL used = FALSE;
    // For CP_UTF8, a non-null used-default pointer makes the call fail with 0.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
}

TEST(CodePage, LeadBytesOf936)
{
    // The lead bytes of 936 run from 0x81 to 0xFE; 0x80, 0xFF and ASCII are single bytes.
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(CodePage, Utf8Validity)
{
    EXPECT_TRUE(platform::utf::IsValidUtf8("plain \xE6\x95\xB0 \xEF\xBF\xBD"));
    // Overlong forms, sequences past the Unicode range and raw GBK bytes are all rejected.
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xC1\xBF"));
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xF4\x90\x80\x80"));
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xCA\xFD"));
    EXPECT_EQ(platform::GbkToUtf8("\xCA\xFD"), "\xE6\x95\xB0");
    EXPECT_EQ(platform::Utf8ToGbk("\xE6\x95\xB0"), "\xCA\xFD");
}

// What iconv's CP936 converter makes of `bytes`, with the platform's rule
// for what it cannot read: one replacement character, then on from the next
// byte.
std::u16string IconvGbkToWide(iconv_t handle, std::string bytes)
{
    std::u16string wide;
    size_t at = 0;
    while (at < bytes.size()) {
        char16_t units[8];
        char* in = bytes.data() + at;
        size_t inLeft = bytes.size() - at;
        char* out = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        // Resets the converter's shift state so every restart begins clean.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        // iconv stops at the first sequence it cannot read and leaves in pointing there; the units
        // already made are kept and at moves to that byte.
        bool done = iconv(handle, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
        wide.append(units, (sizeof units - outLeft) / 2);
        at = bytes.size() - inLeft;
        if (done)
            break;
        // For "a\xCA": 'a' converts, the lone lead byte fails, U+FFFD is added, at becomes 2, and
        // the loop ends.
        wide.push_back(u'\uFFFD');
        ++at;
    }
    return wide;
}

// The system code page converts by tables; they must give what glibc's own
// CP936 converter gives, for every byte pair and every character.
TEST(CodePage, Gbk936AgreesWithIconvEverywhere)
{
    iconv_t toWide = iconv_open("UTF-16LE", "CP936");
    iconv_t toGbk = iconv_open("CP936", "UTF-16LE");
    ASSERT_NE(toWide, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(toGbk, reinterpret_cast<iconv_t>(-1));
    size_t mismatches = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        // A trail of -1 stands for the lead byte alone, so there are 128 leads times 257 inputs.
        for (int trail = -1; trail <= 0xFF; ++trail) {
            std::string bytes(1, static_cast<char>(lead));
            if (trail >= 0)
                bytes += static_cast<char>(trail);
            mismatches += ToWide(936, bytes) == IconvGbkToWide(toWide, bytes) ? 0 : 1;
        }
    }
    for (char32_t codePoint = 1; codePoint < 0x10000; ++codePoint) {
        // Lone surrogates are no characters for iconv to convert, so they are skipped.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        char16_t unit = static_cast<char16_t>(codePoint);
        char expected[8];
        char* in = reinterpret_cast<char*>(&unit);
        size_t inLeft = 2;
        char* out = expected;
        size_t outLeft = sizeof expected;
        iconv(toGbk, nullptr, nullptr, nullptr, nullptr);
        bool mapped = iconv(toGbk, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
        // An unmapped character must come out as "?" with the used-default flag set; a mapped one
        // must match iconv's bytes with the flag clear.
        std::string want = mapped ? std::string(expected, sizeof expected - outLeft) : "?";
        BOOL used = FALSE;
        char bytes[8] = {};
        int length = WideCharToMultiByte(936, 0, reinterpret_cast<LPCWSTR>(&unit), 1, bytes, sizeof bytes, nullptr, &used);
        mismatches += std::string(bytes, static_cast<size_t>(length)) == want && (used != FALSE) == !mapped ? 0 : 1;
    }
    iconv_close(toWide);
    iconv_close(toGbk);
    EXPECT_EQ(mismatches, 0u);
}

// UTF-8 goes into the system code page in one pass; it must give what the
// two steps through UTF-16 give, lost characters included.
TEST(CodePage, Utf8ToGbkInOnePassAgreesWithTwoSteps)
{
    // A fixed seed makes the random texts the same on every run.
    std::mt19937 random(936);
    std::vector<std::string> texts = { "", "ascii only, longer than eight bytes", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80",
        "\xEF\xBF\xBD", std::string("a\0b", 3), "\xC0\xAF\xED\xA0\x80\xE6\x95", "\xE2\x82\xAC\xC2\xB7" };
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        size_t length = random() % 40;
        for (size_t k = 0; k < length; ++k)
            text += static_cast<char>(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        texts.push_back(text);
    }
    // Every BMP code point, then above 0x10000 every 0x101st (0x10000, 0x10101, …); the trailing
    // "x" checks that the text after a lost character survives.
    for (char32_t codePoint = 1; codePoint < 0x110000; codePoint += codePoint < 0x10000 ? 1 : 0x101) {
        std::string text;
        platform::utf::AppendUtf8(text, codePoint);
        texts.push_back(text + "x");
    }
    size_t mismatches = 0;
    for (const std::string& text : texts) {
        bool oneLost = false;
        bool twoLost = false;
        std::string one = platform::Utf8ToGbk(text, &oneLost);
        std::string two = platform::FromUtf16(platform::utf::DecodeUtf8(text), 936, &twoLost);
        // Both the bytes and the lost-character flag must agree.
        mismatches += one == two && oneLost == twoLost ? 0 : 1;
    }
    EXPECT_EQ(mismatches, 0u);
}

} // namespace
