// The small checks and the message box from a string, and MD5 over a file
// stream.

#include "exitad/ProgramChecks.h"
#include "exitad/StringMessageBox.h"

#include "net/cipher/Md5Digest.h"
#include "platform/base/CodePage.h"
#include "platform/kernel/CommandLine.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/dialogs/MessageBox.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each case pairs a code with the value MapTypeCode must return. Codes above sixteen bits must map
// as their low sixteen bits do: 0x10003 gives what 3 gives, 0x10008 what 8 gives, and -1 what
// 0xFFFF gives.
TEST(MapTypeCode, MapsTheLowSixteenBits)
{
    struct Case {
        int code;
        int mapped;
    };
    const Case cases[] = {
        { 1, 6 }, { 2, 2 }, { 3, 6 }, { 4, 1 }, { 5, 5 }, { 6, 3 }, { 7, 7 },
        { 0, 0 }, { 8, 0 }, { 9, 1 }, { 0x10008, 0 }, { 0x10003, 6 }, { 0x18, 0x10 }, { 0xFFFF, 0xFFF7 },
        { -1, 0xFFF7 }, { 0x7FFF0004, 1 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(MapTypeCode(test.code), test.mapped);
    }
}

TEST(IsInCommandLine, SearchesTheWholeLineWithCase)
{
    // The line includes the program's quoted path, so a search may match inside it. Text is
    // compared with its case kept, so -QUIET and parthen must not be found.
    platform::SetCommandLineForTesting("\"\\opt\\box\\Parthen.exe\" -quiet ToolShortcutStart:12|");
    struct Case {
        const char* text;
        BOOL found;
    };
    const Case cases[] = {
        { "-quiet", TRUE },
        { "Parthen.exe", TRUE }, // the program's own path is part of the line
        { "\\opt\\box", TRUE },
        { "ToolShortcutStart:12|", TRUE },
        { "-QUIET", FALSE },
        { "parthen", FALSE },
        { "-quiet ToolShortcutStart:13", FALSE },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(IsInCommandLine(test.text), test.found);
    }
    platform::SetCommandLineForTesting(nullptr);
}

// A folder must count as existing just as a file does, and an empty path must not.
TEST(FileExists, FilesAndFoldersExist)
{
    testsupport::TempFolder folder;
    folder.WriteFile("a.txt", "a");
    EXPECT_TRUE(FileExists(folder.System("a.txt").c_str()));
    EXPECT_TRUE(FileExists(folder.System().c_str()));
    EXPECT_FALSE(FileExists(folder.System("b.txt").c_str()));
    EXPECT_FALSE(FileExists(""));
}

TEST(ShowStringMessageBox, CaptionAndTextComeFromOneString)
{
    struct Case {
        const char* name;
        UINT id;
        const char* caption; // null: no box
        const char* text;
        int result;
    };
    const Case cases[] = {
        { "caption and text", 201, "Travik", "确定要退出吗？", IDNO },
        { "more pieces than two", 202, "Travik", "first", IDNO },
        { "no separator", 203, "", "只有正文", IDNO },
        { "an empty string", 204, nullptr, nullptr, 0 },
        { "a missing string", 299, nullptr, nullptr, 0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string caption = "<none>";
        std::string text = "<none>";
        // The watcher runs once the box is open. It reads the title and text, then answers IDNO,
        // so ShowStringMessageBox returns instead of waiting.
        platform::window::SetMessageBoxWatcher([&](HWND box) {
            char title[256] = {};
            GetWindowText(box, title, sizeof title);
            caption = title;
            text = platform::window::MessageBoxText(box);
            platform::window::AnswerMessageBox(box, IDNO);
        });
        EXPECT_EQ(ShowStringMessageBox(nullptr, test.id, MB_YESNO), test.result);
        platform::window::SetMessageBoxWatcher(nullptr);
        // The box shows GBK bytes, so the expected texts are converted before comparing.
        EXPECT_EQ(caption, test.caption ? GBK(test.caption) : "<none>");
        EXPECT_EQ(text, test.text ? GBK(test.text) : "<none>");
    }
}

TEST(Md5Stream, DigestsTheRestOfTheStreamAndClosesIt)
{
    testsupport::TempFolder folder;
    std::string big;
    // Casting i * 7 to char gives a varied 5000-byte run, zero bytes included. That is four full
    // 1024-byte blocks plus a 904-byte rest.
    for (int i = 0; i < 5000; ++i)
        big += static_cast<char>(i * 7);
    struct Case {
        const char* name;
        std::string bytes;
        std::streamoff skip;
        std::string digested;
    };
    const Case cases[] = {
        { "empty file", "", 0, "" },
        { "one block exactly", std::string(1024, 'x'), 0, std::string(1024, 'x') },
        { "several blocks and a rest", big, 0, big },
        { "from where the stream stands", "headerbody", 6, "body" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        folder.WriteFile("data.bin", test.bytes);
        std::ifstream stream(folder.Native("data.bin"), std::ios::binary);
        // Seeking first means only the bytes past this point may be digested, as the header case
        // checks.
        stream.seekg(test.skip);
        CMd5Digest fromStream(stream);
        CMd5Digest expected;
        expected.Update(reinterpret_cast<const BYTE*>(test.digested.data()), test.digested.size());
        EXPECT_EQ(fromStream.HexDigest(), expected.HexDigest());
        // The digest must close the stream it read.
        EXPECT_FALSE(stream.is_open());
    }

    // A stream that never opened adds nothing.
    std::ifstream missing(folder.Native("missing.bin"), std::ios::binary);
    // The expected value is the MD5 of empty input, the same text the empty-file case yields.
    CMd5Digest digest(missing);
    EXPECT_EQ(digest.HexDigest(), CString("d41d8cd98f00b204e9800998ecf8427e"));
}

} // namespace
