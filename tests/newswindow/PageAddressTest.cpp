// The page address from the Sallowby file, written by the publisher's
// SallowbyWriter as the box's server would, and the default page otherwise.

#include "newswindow/InfoSettings.h"
#include "newswindow/PageAddress.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Tests ReadPageUrl and DecipherPageUrl. A file written by the separate writer program must read
// back to its exact address, and a missing, empty or undecipherable file must give the default.
// Deciphering overlong input must stay within the output buffer.
constexpr char kDefault[] = "http://127.0.0.1/oempage/gg/topright/TravikSetupOpen.shtml";

TEST(PageAddress, TheSallowbyFileNamesThePageOrTheDefaultStands)
{
    testsupport::TempFolder folder;
    const std::string page = "http://127.0.0.1:8080/news/\xE4\xBB\x8A\xE6\x97\xA5.shtml?from=travik";
    // The writer runs as a child process and must exit with 0 before the file is read.
    ASSERT_EQ(testsupport::RunToEnd({ SALLOWBY_WRITER, page, folder.Native("Sallowby.dll") }), 0);
    const CString key = kBuiltInPageAddressKey;
    const CString path = folder.System("Sallowby.dll").c_str();
    // The address contains non-ASCII bytes and a query string, and must come back byte for byte.
    EXPECT_EQ(ReadPageUrl(path, key, kDefault).str(), page);

    struct Case {
        const char* name;
        const char* content; // null: no file
    };
    const Case cases[] = {
        { "no file", nullptr },
        { "empty file", "" },
        { "empty first line", "\r\nABCDEF0123456789\r\n" },
        { "no hex at all", "zz not hex\r\n" },
    };
    // Each case uses a fresh folder, so the file written in the first part is never seen here.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::TempFolder other;
        if (test.content)
            other.WriteFile("Sallowby.dll", test.content);
        EXPECT_EQ(ReadPageUrl(other.System("Sallowby.dll").c_str(), key, kDefault), kDefault);
    }
}

TEST(PageAddress, ADecipheredTextNeverRunsPastItsBuffer)
{
    // 300,000 hex digits: more blocks than the buffer holds.
    const CString line(std::string(300'000, 'A'));
    const CString text = DecipherPageUrl(line, kBuiltInPageAddressKey);
    // Only an upper bound of 102,400 characters on the length is checked, not the content.
    EXPECT_LE(text.GetLength(), 102'400);
    EXPECT_EQ(DecipherPageUrl("", kBuiltInPageAddressKey), "");
    // Empty input and an empty key both give empty text.
    EXPECT_EQ(DecipherPageUrl("00112233", ""), "");
}

} // namespace
