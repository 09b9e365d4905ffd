/*
 * Tests text-mode CStdioFile. ReadAll opens a file and collects each ReadString line, and the
 * table cases cover line breaks, GBK bytes and a long line. Further tests check that writing turns
 * "\n" into CR LF on a GBK file name, that opening with create empties the file, and that missing
 * paths fail.
 */
#include "platform/files/StdioFile.h"

#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> ReadAll(const std::string& path)
{
    CStdioFile file;
    std::vector<std::string> lines;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeText))
        return { "<cannot open>" };
    // The line starts non-empty, so a ReadString that failed to replace it would show up in the
    // results.
    CString line = "wrong";
    while (file.ReadString(line))
        lines.push_back(line.str());
    return lines;
}

TEST(StdioFile, ReadsLinesWithoutTheirBreaks)
{
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Only LF and CR LF end a line, and a lone CR stays in the text. A final break adds no empty
    // line, and a 40000-char line must come back whole.
    const Case cases[] = {
        { "empty", "", {} },
        { "one line, no break", "a", { "a" } },
        { "LF and CR LF", "a\nb\r\nc", { "a", "b", "c" } },
        { "break at the end", "a\r\n", { "a" } },
        { "empty lines", "\n\r\n\n", { "", "", "" } },
        { "lone CR stays", "a\rb\n", { "a\rb" } },
        { "GBK text", "\xB1\xED\xB8\xF1\r\n", { "\xB1\xED\xB8\xF1" } },
        { "a line longer than a read block", std::string(40000, 'x') + "\ny", { std::string(40000, 'x'), "y" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        folder.WriteFile("lines.txt", test.bytes);
        EXPECT_EQ(ReadAll(folder.System("lines.txt")), test.lines);
    }
}

TEST(StdioFile, WritesTextWithPlatformLineBreaksOnGbkPaths)
{
    testsupport::TempFolder folder;
    const std::string path = folder.System("\xE8\xA1\xA8.dat"); // a Chinese file name, GBK in the system path
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CStdioFile::modeWrite | CStdioFile::modeCreate | CStdioFile::typeText));
        EXPECT_TRUE(file.WriteString("\\opt\\box\\a.dll.del\n"));
        EXPECT_TRUE(file.WriteString("b\n"));
    }
    EXPECT_EQ(folder.ReadFile("\xE8\xA1\xA8.dat"), "\\opt\\box\\a.dll.del\r\nb\r\n");
    EXPECT_EQ(ReadAll(path), (std::vector<std::string> { "\\opt\\box\\a.dll.del", "b" }));

    // Creating again empties the file.
    CStdioFile again;
    ASSERT_TRUE(again.Open(path.c_str(), CStdioFile::modeWrite | CStdioFile::modeCreate | CStdioFile::typeText));
    // The file is closed before reading, so the check sees whatever the open did to it.
    again.Close();
    EXPECT_EQ(folder.ReadFile("\xE8\xA1\xA8.dat"), "");
}

TEST(StdioFile, MissingFilesAndFoldersFail)
{
    testsupport::TempFolder folder;
    CStdioFile file;
    EXPECT_FALSE(file.Open(folder.System("missing.txt").c_str(), CStdioFile::modeRead));
    EXPECT_FALSE(file.Open(folder.System("no\\such\\folder.txt").c_str(), CStdioFile::modeWrite | CStdioFile::modeCreate));
    // After failed opens the object holds no file, so reading and writing both fail.
    CString line = "kept";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.WriteString("x"));
}

} // namespace
