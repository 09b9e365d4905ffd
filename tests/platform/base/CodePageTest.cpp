#include "platform/base/CodePage.h"

#include "platform/base/LastError.h"
#include "platform/base/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string ToWide(UINT codePage, const std::string& bytes)
{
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
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
    char16_t out[3] = { u'x', u'x', u'x' };
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, out, 3), 3);
    EXPECT_EQ(out[2], u'\0');
}

TEST(CodePage, FailuresReturnZero)
{
    char16_t small[1];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, small, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(57002, 0, "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsValidCodePage(57002));
    EXPECT_TRUE(IsValidCodePage(936));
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
        BOOL used = 7;
        int needed = WideCharToMultiByte(936, 0, c.wide.data(), static_cast<int>(c.wide.size()), nullptr, 0, nullptr, &used);
        std::string bytes(static_cast<size_t>(needed), '#');
        EXPECT_EQ(WideCharToMultiByte(936, 0, c.wide.data(), static_cast<int>(c.wide.size()), bytes.data(), needed, nullptr, &used), needed);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(used, c.usedDefault);
    }
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
}

TEST(CodePage, LeadBytesOf936)
{
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(CodePage, Utf8Validity)
{
    EXPECT_TRUE(platform::utf::IsValidUtf8("plain \xE6\x95\xB0 \xEF\xBF\xBD"));
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xC1\xBF"));
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xF4\x90\x80\x80"));
    EXPECT_FALSE(platform::utf::IsValidUtf8("\xCA\xFD"));
    EXPECT_EQ(platform::GbkToUtf8("\xCA\xFD"), "\xE6\x95\xB0");
    EXPECT_EQ(platform::Utf8ToGbk("\xE6\x95\xB0"), "\xCA\xFD");
}

} // namespace
