/*
 * Tests the shell file helpers on a temporary folder: recursive delete through SHFileOperation,
 * with its refusals and in-use check, and icon and display-name lookup. It also covers finding and
 * creating the desktop folder, and saving link and internet-shortcut files and loading them back.
 * Calls take paths in the backslash form that TempFolder::System gives, while checks use the
 * folder's own file access.
 */
#include "platform/files/FileApi.h"
#include "platform/files/ShellFileInfo.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/files/ShellLink.h"
#include "platform/files/SpecialFolders.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/gfx/Gdi.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

// Returns 0 on success, otherwise the error code. pFrom must be a list ended by two zero bytes,
// here holding a single path.
int DeleteTree(const std::string& path)
{
    std::string list = path + '\0'; // c_str() adds the list's second terminator
    SHFILEOPSTRUCT operation {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    // These flags suppress any progress display or confirmation.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    return SHFileOperation(&operation);
}

TEST(SHFileOperation, DeletesTreesWithoutFollowingLinks)
{
    TempFolder folder;
    folder.WriteFile("outside/keep.txt", "keep");
    folder.WriteFile("tree/a.txt", "x");
    folder.WriteFile("tree/sub/deeper/b.txt", "x");
    folder.WriteFile("single.txt", "x");
    ::symlink(folder.Native("outside").c_str(), folder.Native("tree/sub/link").c_str());
    ::symlink(folder.Native("outside/keep.txt").c_str(), folder.Native("tree/filelink").c_str());
    // The C string ends in two backslashes, so trailing separators must be tolerated.
    EXPECT_EQ(DeleteTree(folder.System("tree\\\\")), 0);
    EXPECT_FALSE(folder.Exists("tree"));
    EXPECT_EQ(folder.ReadFile("outside/keep.txt"), "keep");
    EXPECT_EQ(DeleteTree(folder.System("single.txt")), 0);
    EXPECT_FALSE(folder.Exists("single.txt"));
    EXPECT_EQ(DeleteTree(folder.System("missing")), static_cast<int>(ERROR_FILE_NOT_FOUND));
}

TEST(SHFileOperation, RefusesEmptyRootAndBareDrives)
{
    // The refused paths are empty paths, roots, bare drive letters, and paths whose ".." climbs
    // back up to the root.
    const char* refused[] = { "", "\\", "/", "C:", "c:\\", "D:/", "\\tmp\\..", "/.." };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DeleteTree(path), static_cast<int>(ERROR_INVALID_PARAMETER));
    }
    SHFILEOPSTRUCT copy {};
    // A function code other than FO_DELETE is rejected in the same way.
    copy.wFunc = 0x2;
    copy.pFrom = "x\0";
    EXPECT_EQ(SHFileOperation(&copy), static_cast<int>(ERROR_INVALID_PARAMETER));
}

TEST(SHFileOperation, FileInUseStopsTheDelete)
{
    TempFolder folder;
    folder.WriteFile("tree/held.dll", "x");
    // Marks the file as in use. The whole delete then stops and the file survives. The marks are
    // cleared afterwards so later tests are not affected.
    platform::SetFileInUseForTesting(folder.System("tree\\held.dll").c_str(), true);
    EXPECT_EQ(DeleteTree(folder.System("tree")), static_cast<int>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(folder.Exists("tree/held.dll"));
    platform::ClearFilesInUseForTesting();
}

TEST(SHGetFileInfo, GivesAnIconAndNameForAnExistingFileOnly)
{
    TempFolder folder;
    folder.WriteFile("工具/run.exe", "#!/bin/sh\n");
    SHFILEINFO info {};
    ASSERT_NE(SHGetFileInfo(folder.System("工具\\run.exe").c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME), 0u);
    ASSERT_NE(info.hIcon, nullptr);
    ICONINFO icon {};
    EXPECT_TRUE(GetIconInfo(info.hIcon, &icon));
    // GetIconInfo hands back bitmaps that the caller must free, and they are freed before the icon
    // itself is destroyed.
    DeleteObject(icon.hbmColor);
    DeleteObject(icon.hbmMask);
    EXPECT_TRUE(DestroyIcon(info.hIcon));
    EXPECT_STREQ(info.szDisplayName, "run.exe");
    SHFILEINFO missing {};
    // A missing file returns 0 and leaves hIcon null.
    EXPECT_EQ(SHGetFileInfo(folder.System("工具\\gone.exe").c_str(), 0, &missing, sizeof missing, SHGFI_ICON), 0u);
    EXPECT_EQ(missing.hIcon, nullptr);
}

TEST(SHGetSpecialFolderPath, DesktopIsCreatedWhenAsked)
{
    TempFolder folder;
    std::string desktop = folder.Native("home/桌面");
    ::setenv("TRAVIK_DESKTOP_DIR", (desktop + "/").c_str(), 1);
    char path[MAX_PATH];
    // With FALSE nothing is created, so the lookup fails while the folder does not exist yet.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE));
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DESKTOPDIRECTORY, TRUE));
    // The expected name goes through GBK and back, matching how the lookup builds the path.
    EXPECT_EQ(std::string(path), folder.System("home\\" + platform::GbkToUtf8(platform::Utf8ToGbk("桌面"))));
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DESKTOP, FALSE));
    // An id this lookup does not handle fails even when creation is allowed.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x0005, TRUE));
    ::unsetenv("TRAVIK_DESKTOP_DIR");
}

TEST(ShellLink, ResolvingGivesBackWhatWasSaved)
{
    TempFolder folder;
    std::u16string linkPath = platform::ToUtf16(folder.System("工具.lnk"));
    std::string target = platform::Utf8ToGbk("\\opt\\box\\drell.exe");
    // The leading and trailing spaces and the '|' must come back unchanged.
    std::string arguments = " ToolShortcutStart:12| ";
    platform::ShellLink link;
    ASSERT_EQ(link.SetPath(target.c_str()), S_OK);
    ASSERT_EQ(link.SetArguments(arguments.c_str()), S_OK);
    ASSERT_EQ(link.SetIconLocation(platform::Utf8ToGbk("\\opt\\图标.exe").c_str(), 0), S_OK);
    ASSERT_EQ(link.Save(linkPath.c_str(), TRUE), S_OK);

    platform::ShellLink loaded;
    ASSERT_EQ(loaded.Load(linkPath.c_str()), S_OK);
    char buffer[MAX_PATH];
    ASSERT_EQ(loaded.GetPath(buffer, MAX_PATH), S_OK);
    EXPECT_EQ(std::string(buffer), target);
    EXPECT_EQ(loaded.Arguments(), arguments.c_str());
    EXPECT_EQ(loaded.IconPath(), platform::Utf8ToGbk("\\opt\\图标.exe").c_str());
    EXPECT_EQ(loaded.IconIndex(), 0);
    // With room for 5 chars, the path is cut to 4 chars plus the terminator, and the call still
    // succeeds.
    ASSERT_EQ(loaded.GetPath(buffer, 5), S_OK);
    EXPECT_EQ(std::string(buffer), target.substr(0, 4));
}

TEST(ShellLink, BadLinksAndTextsFail)
{
    TempFolder folder;
    // A file whose section is not the expected one must fail to load, just as a missing file does.
    folder.WriteFile("not.lnk", "[Other]\r\nTarget=x\r\n");
    platform::ShellLink link;
    char buffer[MAX_PATH] = "x";
    EXPECT_EQ(link.Load(platform::ToUtf16(folder.System("missing.lnk")).c_str()), E_FAIL);
    EXPECT_EQ(link.Load(platform::ToUtf16(folder.System("not.lnk")).c_str()), E_FAIL);
    // After a failed load there is no path, so GetPath clears the buffer and fails.
    EXPECT_EQ(link.GetPath(buffer, MAX_PATH), E_FAIL);
    EXPECT_EQ(buffer[0], '\0');
    // SetPath accepts text containing a line break and a section header. Save then refuses it with
    // E_INVALIDARG and creates no file.
    ASSERT_EQ(link.SetPath("a\r\n[ShellLink]"), S_OK);
    EXPECT_EQ(link.Save(platform::ToUtf16(folder.System("evil.lnk")).c_str(), TRUE), E_INVALIDARG);
    EXPECT_FALSE(folder.Exists("evil.lnk"));
}

TEST(InternetShortcut, WritesThePlatformFormatOverAnOldFile)
{
    TempFolder folder;
    // The old content must be replaced whole, not kept in front of the new lines.
    folder.WriteFile("site.url", "old content");
    std::u16string path = platform::ToUtf16(folder.System("site.url"));
    platform::InternetShortcut shortcut;
    ASSERT_EQ(shortcut.SetURL("http://127.0.0.1/page?a=1", 0), S_OK);
    ASSERT_EQ(shortcut.Save(path.c_str(), TRUE), S_OK);
    EXPECT_EQ(folder.ReadFile("site.url"), "[InternetShortcut]\r\nURL=http://127.0.0.1/page?a=1\r\n");
    // Once an icon is set, the icon file and index lines follow the URL line.
    ASSERT_EQ(shortcut.SetIconLocation(folder.System("icon.ico").c_str(), 0), S_OK);
    ASSERT_EQ(shortcut.Save(path.c_str(), TRUE), S_OK);
    EXPECT_EQ(folder.ReadFile("site.url"), "[InternetShortcut]\r\nURL=http://127.0.0.1/page?a=1\r\nIconFile=" +
            folder.System("icon.ico") + "\r\nIconIndex=0\r\n");
}

} // namespace
