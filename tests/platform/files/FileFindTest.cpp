/*
 * Runs CFileFind over a temporary folder and collects the names it reports. Walk calls
 * FindNextFile before reading each entry, so the entry read after the last advance, when more
 * turns FALSE, is still recorded. It tags folders with "/" and the dot entries with a trailing
 * ".", so "." becomes "./.".
 */
#include "platform/files/FileFind.h"

#include "platform/base/CodePage.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

std::set<std::string> Walk(const std::string& pattern, std::vector<std::string>* paths = nullptr)
{
    std::set<std::string> found;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern.c_str());
    while (more) {
        more = finder.FindNextFile();
        std::string name = finder.GetFileName().str();
        found.insert(name + (finder.IsDirectory() ? "/" : "") + (finder.IsDots() ? "." : ""));
        if (paths)
            paths->push_back(finder.GetFilePath().str());
    }
    return found;
}

TEST(CFileFind, EnumeratesEveryEntryWithDotsAndKinds)
{
    TempFolder folder;
    folder.WriteFile("a.txt", "x");
    folder.WriteFile("noext", "x");
    folder.WriteFile("中文.dat", "x");
    folder.WriteFile("sub/inner", "x");
    ::symlink(folder.Native("sub").c_str(), folder.Native("link").c_str());
    std::vector<std::string> paths;
    // The link to a folder has no "/", so it is not reported as a folder.
    std::set<std::string> expected = { "./.", "../.", "a.txt", "noext", platform::Utf8ToGbk("中文.dat"), "sub/", "link" };
    EXPECT_EQ(Walk(folder.System("*.*"), &paths), expected);
    EXPECT_EQ(paths.front(), folder.System(".")); // dots first
    EXPECT_NE(std::find(paths.begin(), paths.end(), folder.System("sub")), paths.end());
}

TEST(CFileFind, PatternsAndFailures)
{
    TempFolder folder;
    folder.WriteFile("a.TXT", "x");
    folder.WriteFile("b.dat", "x");
    // The pattern matches a.TXT even though its case differs.
    EXPECT_EQ(Walk(folder.System("*.txt")), std::set<std::string>({ "a.TXT" }));
    // A native pattern works too: four entries, the two dot entries and both files.
    EXPECT_EQ(Walk(folder.Native("*")).size(), 4u);
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(folder.System("missing\\*.*").c_str()));
    EXPECT_FALSE(finder.FindFile(folder.System("*.none").c_str()));
    // After a failed FindFile the finder holds no entry: FindNextFile fails and the name is empty.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
}

} // namespace
