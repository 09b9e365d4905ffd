/*
 * Tests shell link creation and resolution, and folder deletion, inside a temporary folder. The
 * shortcut tests point the desktop into that folder through an environment variable, then check
 * that links resolve back to their targets and that bad input gives an empty string or false. The
 * DeleteFolder tests cover trailing separators, refused roots, missing folders, and symbolic links
 * inside a folder, which are removed without touching what they point to.
 */
#include "net/helpers/DeleteFolder.h"
#include "net/helpers/ShellLinks.h"

#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(ShellLinks, DesktopShortcutRoundTrips)
{
    testsupport::TempFolder folder;
    // The desktop is redirected into the temporary folder, under a name containing a space, so the
    // test knows where the shortcut must land.
    setenv("TRAVIK_DESKTOP_DIR", folder.Native("desk top").c_str(), 1);
    CString target(folder.System("tools/\xE5\xB7\xA5\xE5\x85\xB7.exe").c_str()); // "工具.exe"
    ASSERT_TRUE(CreateDesktopShortcut("\xB9\xA4\xBE\xDF", "\\opt\\box\\drell.exe", "12", ""));
    EXPECT_TRUE(folder.Exists("desk top/\xE5\xB7\xA5\xE5\x85\xB7.lnk"));
    EXPECT_EQ(ResolveShellLink(CString(folder.System("desk top/\xE5\xB7\xA5\xE5\x85\xB7.lnk").c_str())), "\\opt\\box\\drell.exe");
    // Cleared before the second half, so the plain CreateShellLink call and later tests see no
    // redirected desktop.
    unsetenv("TRAVIK_DESKTOP_DIR");

    ASSERT_TRUE(CreateShellLink(target, CString(folder.System("a.lnk").c_str()), "", "\\opt\\box\\icon.ico"));
    EXPECT_EQ(ResolveShellLink(CString(folder.System("a.lnk").c_str())), target);
}

TEST(ShellLinks, FailuresGiveEmptyOrFalse)
{
    testsupport::TempFolder folder;
    folder.WriteFile("plain.lnk", "not a link");
    // A file that is not a link and a missing file both resolve to an empty string instead of
    // failing the call.
    EXPECT_EQ(ResolveShellLink(CString(folder.System("plain.lnk").c_str())), "");
    EXPECT_EQ(ResolveShellLink(CString(folder.System("missing.lnk").c_str())), "");
    EXPECT_FALSE(CreateShellLink("\\x.exe", CString(folder.System("no folder\\a.lnk").c_str()), "", ""));
    // A 300-character name makes the link path too long to create, so the result is false, as for
    // the missing folder above.
    std::string longName(300, 'a');
    EXPECT_FALSE(CreateShellLink("\\x.exe", CString(folder.System(longName + ".lnk").c_str()), "", ""));
}

TEST(DeleteFolder, TrailingSeparatorsAreDropped)
{
    struct Case {
        const char* name;
        const char* suffix;
    } const cases[] = {
        { "none", "" },
        { "two backslashes", "\\\\" },
        { "slashes", "//" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        folder.WriteFile("tool/sub/a.txt", "a");
        // Each suffix is appended to the folder's path; with or without trailing separators the
        // whole tree, nested file included, must be removed.
        EXPECT_TRUE(DeleteFolder(CString((folder.System("tool") + c.suffix).c_str())));
        EXPECT_FALSE(folder.Exists("tool"));
    }
}

TEST(DeleteFolder, RefusesEmptyRootAndMissing)
{
    EXPECT_FALSE(DeleteFolder(""));
    // Both spellings of the root are refused, as are an empty path and a folder that does not
    // exist.
    EXPECT_FALSE(DeleteFolder("\\"));
    EXPECT_FALSE(DeleteFolder("/"));
    testsupport::TempFolder folder;
    EXPECT_FALSE(DeleteFolder(CString(folder.System("missing").c_str())));
}

TEST(DeleteFolder, LinksAreRemovedNotFollowed)
{
    testsupport::TempFolder folder;
    folder.WriteFile("outside/keep.txt", "k");
    folder.WriteFile("tool/a.txt", "a");
    std::filesystem::create_directory_symlink(folder.Native("outside"), folder.Native("tool/link"));
    EXPECT_TRUE(DeleteFolder(CString(folder.System("tool").c_str())));
    EXPECT_FALSE(folder.Exists("tool"));
    // The link inside tool is deleted as a link, so the folder it points at keeps its file.
    EXPECT_TRUE(folder.Exists("outside/keep.txt"));
}

} // namespace
