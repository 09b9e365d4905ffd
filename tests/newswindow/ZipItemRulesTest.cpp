/*
 * Checks three rules behind zip extraction, each through a table whose rows are named with
 * SCOPED_TRACE. The first is how an item's external attributes become file attributes and mark a
 * link. The second is how an item name becomes a path kept below the target folder, or is refused.
 * The third is how an extended-timestamp extra field replaces the DOS time. Every case calls the
 * rule function directly, with no archive or file involved.
 */
#include "newswindow/ZipItemRules.h"

#include "newswindow/ConfinedPath.h"

#include "platform/base/Clock.h"
#include "platform/files/FileApi.h"

#include <gtest/gtest.h>

namespace {

TEST(ZipItemRules, AttributesFollowTheDosAndUnixHalves)
{
    struct Case {
        const char* name;
        std::uint32_t external;
        DWORD attributes;
    };
    // The low byte of the external value holds DOS attributes and the high 16 bits a Unix mode.
    // With no Unix half, the item comes out read-only (0x20 gives 0x80|0x20|0x01). With a Unix
    // half, read-only tracks the owner write bit: 0644 gives 0x80 and 0444 gives 0x81. Hidden,
    // system and read-only DOS bits still carry over beside a mode.
    const Case cases[] = {
        { "windows file, no Unix half", 0x20, 0x80 | 0x20 | 0x01 },
        { "windows folder", 0x10, 0x90 | 0x01 },
        { "unix file 0644", 0100644u << 16, 0x80 },
        { "unix file 0444", 0100444u << 16, 0x81 },
        { "unix folder 0755", (040755u << 16) | 0x10, 0x90 },
        { "dos hidden system read-only", (0100644u << 16) | 0x07, 0x80 | 0x02 | 0x04 | 0x01 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ZipItemAttributes(test.external), test.attributes);
    }
    // Both values carry the same permission bits, so only the file-type bits of the Unix half
    // (0120000 against 0100000) decide whether the item is a link.
    EXPECT_TRUE(IsZipLinkEntry(0120777u << 16));
    EXPECT_FALSE(IsZipLinkEntry(0100777u << 16));
}

TEST(ConfinedPath, PathsStayBelowTheirFolder)
{
    // The expected relative path and folder part use backslash separators, whichever separator the
    // item name used.
    struct Case {
        const char* name;
        const char* relative; // null: refused
        const char* folder;
        bool directory;
    };
    // Either separator is accepted, and doubled separators collapse. A trailing separator marks a
    // folder with an empty folder part. ".." inside a piece such as "a..b" is kept. A name is
    // refused when it is empty or absolute, has a drive, has a colon anywhere, or has any "." or
    // ".." piece.
    const Case cases[] = {
        { "a.txt", "a.txt", "", false },
        { "sub/dir/f.txt", "sub\\dir\\f.txt", "sub\\dir", false },
        { "sub\\dir\\f.txt", "sub\\dir\\f.txt", "sub\\dir", false },
        { "sub//f.txt", "sub\\f.txt", "sub", false },
        { "sub/", "sub", "", true },
        { "a..b/c", "a..b\\c", "a..b", false },
        // A GBK character whose trail byte is "\" is one character.
        { "\x81\x5C.txt", "\x81\x5C.txt", "", false },
        { "", nullptr, nullptr, false },
        { "/", nullptr, nullptr, false },
        { "/etc/passwd", nullptr, nullptr, false },
        { "\\a", nullptr, nullptr, false },
        { "C:\\a", nullptr, nullptr, false },
        { "C:a", nullptr, nullptr, false },
        { "a/b:c", nullptr, nullptr, false },
        { "../a", nullptr, nullptr, false },
        { "a/../../b", nullptr, nullptr, false },
        { "a\\..\\b", nullptr, nullptr, false },
        { "a/..", nullptr, nullptr, false },
        { "./a", nullptr, nullptr, false },
        { "a/./b", nullptr, nullptr, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto path = ConfinedRelativePath(test.name);
        if (!test.relative) {
            EXPECT_FALSE(path.has_value());
            continue;
        }
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->relative, test.relative);
        EXPECT_EQ(path->folderPart, test.folder);
        EXPECT_EQ(path->isDirectory, test.directory);
    }
}

TEST(ZipItemRules, ExtendedTimestampSelectsItsTimes)
{
    // FILETIME to whole Unix seconds, so rows compare at second precision.
    const auto seconds = [](const FILETIME& time) { return platform::FileTimeToUnixMicros(time) / 1'000'000; };
    // The DOS value packs the date in its high 16 bits and the time in its low 16. For 2014-03-04
    // 10:00:00 the date is (34<<9)|(3<<5)|4 = 17508 and the time is 10<<11 = 20480, with minutes
    // and seconds zero.
    const FILETIME dos = ZipDosTimeToFileTime((((2014 - 1980) << 9 | 3 << 5 | 4) << 16) | (10 << 11));
    struct Case {
        const char* name;
        std::vector<BYTE> extra;
        std::int64_t modification, access, creation; // -1: the DOS time
    };
    // Each block is a two-byte id, a little-endian two-byte length and that many bytes of data. In
    // a "UT" block, a flags byte (1 modification, 2 access, 4 creation) is followed by a 4-byte
    // little-endian time for each set flag, in that order. So flags 7 with times 1, 2, 3 fill all
    // three. A block or time that runs past the data leaves every time unchanged.
    const Case cases[] = {
        { "modification only", { 'U', 'T', 5, 0, 1, 0x10, 0, 0, 0 }, 16, -1, -1 },
        { "all three", { 'U', 'T', 13, 0, 7, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 }, 1, 2, 3 },
        { "after another block", { 'x', 'y', 2, 0, 9, 9, 'U', 'T', 5, 0, 2, 7, 0, 0, 0 }, -1, 7, -1 },
        { "block cut short", { 'U', 'T', 9, 0, 3, 1, 0, 0, 0 }, -1, -1, -1 },
        { "time cut short", { 'U', 'T', 3, 0, 1, 1, 0 }, -1, -1, -1 },
        { "header cut short", { 'U', 'T', 5 }, -1, -1, -1 },
        { "empty", {}, -1, -1, -1 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All three times start at the DOS time, so any time the extra field does not supply stays
        // at that value.
        ZipItemTimes times { dos, dos, dos };
        ApplyExtendedTimestamp(test.extra.data(), test.extra.size(), times);
        EXPECT_EQ(seconds(times.modification), test.modification < 0 ? seconds(dos) : test.modification);
        EXPECT_EQ(seconds(times.access), test.access < 0 ? seconds(dos) : test.access);
        EXPECT_EQ(seconds(times.creation), test.creation < 0 ? seconds(dos) : test.creation);
    }
    // The DOS fields are read as local time, not UTC.
    EXPECT_EQ(seconds(dos), platform::LocalTimeFromFields(2014, 3, 4, 10, 0, 0));
    // A DOS value of zero maps to the zero FILETIME rather than to a date in 1980.
    EXPECT_EQ(platform::FileTimeToUnixMicros(ZipDosTimeToFileTime(0)), platform::FileTimeToUnixMicros(FILETIME {}));
}

} // namespace
