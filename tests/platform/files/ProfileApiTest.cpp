/*
 * Tests the profile calls that read and write INI files through system paths. Reads match section
 * and key regardless of case and return a trimmed value, or the default when nothing matches.
 * Writes edit the file line by line, keeping comments, unknown lines and the places of keys, and
 * refuse input that would change the file's structure. Section listings return "key=value" strings
 * each ending in a null, with one more null after the last. The last test runs writers on several
 * threads against one file and counts what survives.
 */
#include "platform/files/ProfileApi.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::TempFolder;

// The fixture mixes line ends (CRLF, LF, CR CR LF, a lone CR inside a value and a final bare CR),
// spaces and tabs around values, keys that differ only in case, and a later [skinset] that repeats
// a section in another case.
constexpr const char* kFixture = "; comment\r\n"
                                 "[SkinSet]\r\n"
                                 "SkinIndex = 3 \r\n"
                                 "Empty=\r\n"
                                 "plugin\\a.dll=\tabc\t\r\n"
                                 "Name=first\r\n"
                                 "name=second\r\n"
                                 "\r\n"
                                 "[RoutineSet]\n"
                                 "Negative=-12abc\n"
                                 "Word=x12\n"
                                 "Doubled=cr\r\r\n"
                                 "Lone=a\rb\r\n"
                                 "[skinset]\n"
                                 "Late=1\n"
                                 "[Last]\n"
                                 "Unended=cr\r";

// The buffer is filled with 'X' so the result ends only at a terminator the call wrote. The check
// confirms the returned count is the string's length, with the terminator not counted.
std::string ReadString(const std::string& file, const char* section, const char* key, const char* fallback, DWORD size = 256)
{
    std::vector<char> buffer(size + 1, 'X');
    DWORD copied = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file.c_str());
    EXPECT_EQ(copied, std::string(buffer.data()).size());
    return std::string(buffer.data());
}

TEST(ProfileApi, GetPrivateProfileStringReadsAsThePlatform)
{
    TempFolder folder;
    folder.WriteFile("a.ini", kFixture);
    std::string file = folder.System("a.ini");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        { "trimmed value", "SkinSet", "SkinIndex", "d", "3" },
        { "section and key without case", "SKINSET", "skinindex", "d", "3" },
        { "present empty key is not the default", "SkinSet", "Empty", "d", "" },
        { "missing key gives the default", "SkinSet", "Missing", "d", "d" },
        { "missing section gives the default", "Nothing", "SkinIndex", "d", "d" },
        { "null default gives empty", "SkinSet", "Missing", nullptr, "" },
        { "backslash in key, tabs trimmed", "SkinSet", "PLUGIN\\A.DLL", "d", "abc" },
        { "first of duplicate keys", "SkinSet", "NAME", "d", "first" },
        { "LF line ends", "RoutineSet", "Word", "d", "x12" },
        { "CR CR LF line end", "RoutineSet", "Doubled", "d", "cr" },
        { "CR inside a value stays", "RoutineSet", "Lone", "d", "a\rb" },
        { "CR ending the file", "Last", "Unended", "d", "cr" },
        { "later duplicate section ignored", "SkinSet", "Late", "d", "d" },
        { "comment line is no key", "SkinSet", "; comment", "d", "d" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadString(file, c.section, c.key, c.fallback), c.expected);
    }
}

TEST(ProfileApi, GetPrivateProfileStringOfAMissingFileGivesTheDefault)
{
    TempFolder folder;
    EXPECT_EQ(ReadString(folder.System("none.ini"), "a", "b", "fallback"), "fallback");
}

TEST(ProfileApi, GetPrivateProfileStringTruncatesToSizeMinusOne)
{
    TempFolder folder;
    std::string chinese = platform::Utf8ToGbk("中文"); // four bytes
    folder.WriteFile("a.ini", "[s]\r\nk=abcdef\r\nc=" + chinese + "\r\n");
    std::string file = folder.System("a.ini");
    // Sizes include the terminator: 7 holds "abcdef", 6 keeps five bytes and 1 only the
    // terminator. The GBK text is two characters of two bytes each, so size 4 leaves room for
    // three bytes but keeps only the first whole character, two bytes.
    struct Case {
        const char* name;
        const char* key;
        DWORD size;
        std::string expected;
    } cases[] = {
        { "fits exactly", "k", 7, "abcdef" },
        { "one short", "k", 6, "abcde" },
        { "size one", "k", 1, "" },
        { "never half a character", "c", 4, chinese.substr(0, 2) },
        { "whole characters", "c", 5, chinese },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadString(file, "s", c.key, "d", c.size), c.expected);
    }
}

TEST(ProfileApi, GetPrivateProfileIntReadsALeadingSignedDecimal)
{
    TempFolder folder;
    folder.WriteFile("a.ini", kFixture);
    std::string file = folder.System("a.ini");
    // "-12abc" gives -12 from its leading digits, "x12" has no leading number and gives 0, and an
    // empty value counts as missing and gives the default, 7.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        INT fallback;
        INT expected;
    } cases[] = {
        { "plain", "SkinSet", "SkinIndex", 7, 3 },
        { "negative with trailing text", "RoutineSet", "Negative", 7, -12 },
        { "no number", "RoutineSet", "Word", 7, 0 },
        { "missing", "RoutineSet", "Missing", 7, 7 },
        { "empty value", "SkinSet", "Empty", 7, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call returns an unsigned value, so it is cast back to INT to compare negatives.
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileInt(c.section, c.key, c.fallback, file.c_str())), c.expected);
    }
}

TEST(ProfileApi, GetPrivateProfileSectionListsLinesInFileOrder)
{
    TempFolder folder;
    // The spaces around " b = 2 " are dropped, so the listing holds b=2.
    folder.WriteFile("a.ini", "[ToolData1]\r\n b = 2 \r\na=1\r\n[Other]\r\nc=3\r\n");
    std::string file = folder.System("a.ini");
    char buffer[64];
    DWORD length = GetPrivateProfileSection("tooldata1", buffer, sizeof buffer, file.c_str());
    // The returned length, 8, leaves out the last null, so length + 1 bytes cover the whole list.
    EXPECT_EQ(std::string(buffer, length + 1), std::string("b=2\0a=1\0\0", 9));

    // A missing section gives 0 and an empty list.
    EXPECT_EQ(GetPrivateProfileSection("Missing", buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(ProfileApi, GetPrivateProfileSectionTruncatesToSizeMinusTwo)
{
    TempFolder folder;
    folder.WriteFile("a.ini", "[s]\r\nkey=value\r\nk2=v2\r\n");
    char buffer[8];
    DWORD length = GetPrivateProfileSection("s", buffer, sizeof buffer, folder.System("a.ini").c_str());
    // A buffer of 8 bytes keeps 6 characters, "key=va", then the terminators of the string and of
    // the list.
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::string(buffer, 8), std::string("key=va\0\0", 8));
}

TEST(ProfileApi, WritePrivateProfileStringEditsInPlace)
{
    // Each case starts from "before", or from no file when it is null, and must leave exactly
    // "after". Keys and sections match regardless of case, but an existing line keeps its spelling
    // (K=9 under [s]). A new key goes after the last key line of its section, ahead of the blank
    // line, and a new section follows the file's LF breaks. A missing final break is added. An
    // empty value keeps the key, and a null value or null key deletes the key or the whole
    // section.
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        { "creates the file", nullptr, "s", "k", "v", "[s]\r\nk=v\r\n" },
        { "replaces keeping the key's place", "[s]\r\na=1\r\nK=2\r\nb=3\r\n", "S", "k", "9", "[s]\r\na=1\r\nK=9\r\nb=3\r\n" },
        { "appends at the end of its section", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "n", "5", "[s]\r\na=1\r\nn=5\r\n\r\n[t]\r\nb=2\r\n" },
        { "appends a new section", "[s]\na=1\n", "t", "b", "2", "[s]\na=1\n[t]\nb=2\n" },
        { "last line without a break", "[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n" },
        { "empty value keeps the key", "[s]\r\na=1\r\n", "s", "a", "", "[s]\r\na=\r\n" },
        { "null value deletes the key", "[s]\r\na=1\r\nb=2\r\n", "s", "A", nullptr, "[s]\r\nb=2\r\n" },
        { "null key deletes the section", "[s]\r\na=1\r\n[t]\r\nb=2\r\n", "S", nullptr, nullptr, "[t]\r\nb=2\r\n" },
        { "keeps comments and other lines", "; c\r\n[s]\r\njunk\r\na=1\r\n", "s", "a", "2", "; c\r\n[s]\r\njunk\r\na=2\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no case sees another's file.
        TempFolder folder;
        if (c.before)
            folder.WriteFile("a.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, folder.System("a.ini").c_str()));
        EXPECT_EQ(folder.ReadFile("a.ini"), c.after);
    }
}

TEST(ProfileApi, WritePrivateProfileStringRoundTripsGbkValues)
{
    TempFolder folder;
    std::string file = folder.System(platform::GbkToUtf8(platform::Utf8ToGbk("配置.ini")));
    // The value's spaces are written as given, but reading trims them.
    std::string value = platform::Utf8ToGbk("  宋体 ");
    ASSERT_TRUE(WritePrivateProfileString("Font", "Face", value.c_str(), file.c_str()));
    EXPECT_EQ(folder.ReadFile("配置.ini"), "[Font]\r\nFace=" + value + "\r\n");
    EXPECT_EQ(ReadString(file, "font", "FACE", ""), platform::Utf8ToGbk("宋体"));
}

TEST(ProfileApi, WritePrivateProfileStringRefusesWhatWouldBreakTheFile)
{
    // Each case would let a key or section name change the file's structure, or gives no section.
    // All must fail with ERROR_INVALID_PARAMETER and leave the file exactly as it was.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "line break in key", "s", "k\nx", "1" },
        { "equals in key", "s", "k=x", "1" },
        { "key opening a section", "s", "[k", "1" },
        { "bracket in section", "s]x", "k", "1" },
        { "null section", nullptr, "k", "1" },
    };
    TempFolder folder;
    folder.WriteFile("a.ini", "[s]\r\nk=old\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, folder.System("a.ini").c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(folder.ReadFile("a.ini"), "[s]\r\nk=old\r\n");
    }
}

TEST(ProfileApi, ValueLineBreaksAreWrittenAsSpaces)
{
    // Each CR and each LF in a value becomes one space. So "1\r\n[evil]" is written as "1  [evil]"
    // with two spaces, and a trailing CR becomes a trailing space that reading trims.
    struct Case {
        const char* name;
        const char* value;
        const char* line;
        const char* readBack;
    } cases[] = {
        { "a line opening a section", "1\r\n[evil]", "k=1  [evil]", "1  [evil]" },
        { "a CR read from a CR CR LF file", "http://127.0.0.1/game\r", "k=http://127.0.0.1/game ", "http://127.0.0.1/game" },
        { "a lone LF", "a\nb", "k=a b", "a b" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.WriteFile("a.ini", "[s]\r\nk=old\r\n");
        std::string file = folder.System("a.ini");
        ASSERT_TRUE(WritePrivateProfileString("s", "k", c.value, file.c_str()));
        EXPECT_EQ(folder.ReadFile("a.ini"), std::string("[s]\r\n") + c.line + "\r\n");
        EXPECT_EQ(ReadString(file, "s", "k", "d"), c.readBack);
        // The value did not create an [evil] section.
        EXPECT_EQ(ReadString(file, "evil", "k", "d"), "d");
    }
}

TEST(ProfileApi, WritePrivateProfileStringNeedsTheFolder)
{
    TempFolder folder;
    SetLastError(0);
    // The missing folder is not created, and the call fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", folder.System("missing\\a.ini").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(folder.Exists("missing"));
}

TEST(ProfileApi, DeletingFromAMissingFileCreatesNothing)
{
    TempFolder folder;
    // Deleting a key from a file that does not exist succeeds and leaves no file.
    EXPECT_TRUE(WritePrivateProfileString("s", "k", nullptr, folder.System("a.ini").c_str()));
    EXPECT_FALSE(folder.Exists("a.ini"));
}

TEST(ProfileApi, WritePrivateProfileSectionReplacesOrEmpties)
{
    // Lines are given as null-terminated strings ended by an extra null. An empty list keeps the
    // [s] header with no lines, and a list replaces every line. A missing section is added under
    // the name as passed, "S", while an existing one keeps its "[s]". A null list removes the
    // section together with its header.
    struct Case {
        const char* name;
        const char* before;
        std::string lines;
        bool nullLines;
        const char* after;
    } cases[] = {
        { "empty list empties the section", "[s]\r\na=1\r\nb=2\r\n[t]\r\nc=3\r\n", std::string("\0", 1), false, "[s]\r\n[t]\r\nc=3\r\n" },
        { "replaces the lines", "[s]\r\na=1\r\n", std::string("x=1\0y=2\0\0", 9), false, "[s]\r\nx=1\r\ny=2\r\n" },
        { "adds a missing section as named", "", std::string("x=1\0\0", 5), false, "[S]\r\nx=1\r\n" },
        { "null list deletes the section", "[s]\r\na=1\r\n[t]\r\n", {}, true, "[t]\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.WriteFile("a.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileSection("S", c.nullLines ? nullptr : c.lines.c_str(), folder.System("a.ini").c_str()));
        EXPECT_EQ(folder.ReadFile("a.ini"), c.after);
    }
}

TEST(ProfileApi, ConcurrentWritesLoseNothing)
{
    TempFolder folder;
    std::string file = folder.System("a.ini");
    // 4 threads write 25 distinct keys each, 100 in all, and each reads its key back at once.
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_TRUE(WritePrivateProfileString("s", key.c_str(), "1", file.c_str()));
                EXPECT_EQ(GetPrivateProfileInt("s", key.c_str(), 0, file.c_str()), 1u);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<char> buffer(65536);
    DWORD length = GetPrivateProfileSection("s", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    int entries = 0;
    // Each listed line ends with one null, and the returned length stops before the final extra
    // null, so the count of nulls is the count of keys.
    for (DWORD i = 0; i < length; ++i)
        entries += buffer[i] == '\0';
    EXPECT_EQ(entries, kThreads * kWrites);
}

} // namespace
