/*
 * Tests for the path helpers used while reading entry files: joining a folder and a file, building
 * an id's entry folder and file, reducing an icon name to a bare file name, and deciding whether a
 * relative path stays inside the module folder. The last two also check that a double-byte
 * character whose trail byte equals a backslash is never split as a separator.
 */
#include "toolpanel/ToolPaths.h"

#include "tests/toolpanel/ModuleFolderFixture.h"

#include <gtest/gtest.h>

namespace toolpanel {
namespace {

using testing::Gbk;

TEST(ToolPaths, JoinAddsOneSeparator)
{
    // A separator is added only when the folder ends in neither a backslash nor a slash.
    EXPECT_EQ(JoinPath("a\\", "f"), "a\\f");
    EXPECT_EQ(JoinPath("a/", "f"), "a/f");
    EXPECT_EQ(JoinPath("a", "f"), "a\\f");
}

TEST(ToolPaths, EntryFolderOfAnId)
{
    EXPECT_EQ(EntryFolder("\\m\\", 12), "\\m\\traviktools\\nimbetskin\\12\\");
    EXPECT_EQ(EntryFilePath("\\m\\", 12), "\\m\\traviktools\\nimbetskin\\12\\Tamlor.txt");
}

TEST(ToolPaths, IconNameBecomesAPlainFileName)
{
    // Every _icon marker is removed, and leading blanks and folder parts are dropped. A result of
    // ., .. or nothing becomes an empty name.
    struct Case {
        const char* name;
        const char* picture;
        const char* file;
    } cases[] = {
        { "icon marker removed", "app_icon.png", "app.png" },
        { "every marker removed", "a_iconb_icon.png", "ab.png" },
        { "leading blanks", "  app.png", "app.png" },
        { "folders dropped", "..\\..\\evil_icon.png", "evil.png" },
        { "slash folders dropped", "../x/y.png", "y.png" },
        { "dot dot", "..", "" },
        { "dot", ".", "" },
        { "trailing separator", "icons\\", "" },
        { "empty", "", "" },
        { "dots inside a name are harmless", "a..b.png", "a..b.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlainIconFileName(c.picture), c.file);
    }
}

TEST(ToolPaths, IconNameKeepsDoubleByteTrailBytes)
{
    // 0x95 0x5C is one GBK character whose trail byte equals "\".
    CString withTrailBackslash("\x95\x5C.png");
    EXPECT_EQ(PlainIconFileName(withTrailBackslash), withTrailBackslash);
    EXPECT_EQ(PlainIconFileName(Gbk("图标_icon.png")), Gbk("图标.png"));
}

TEST(ToolPaths, ContainedRelativePaths)
{
    // A path is contained only if each component is a non-empty name other than . or ... A leading
    // separator or a drive colon rejects it, while an empty path stands for the folder itself.
    struct Case {
        const char* name;
        const char* path;
        bool contained;
    } cases[] = {
        { "empty is the folder itself", "", true },
        { "file", "tools\\x.exe", true },
        { "folder with trailing separator", "traviktools\\pkg\\", true },
        { "slashes", "tools/x.exe", true },
        { "dots inside a name", "a..b\\x.exe", true },
        { "parent", "..\\x.exe", false },
        { "parent later", "a\\..\\..\\x.exe", false },
        { "dot", "a\\.\\x.exe", false },
        { "leading backslash", "\\etc\\passwd", false },
        { "leading slash", "/etc/passwd", false },
        { "empty component", "a\\\\x.exe", false },
        { "drive", "C:\\x.exe", false },
        { "bare drive", "C:x.exe", false },
        { "only dot dot", "..", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsContainedRelativePath(c.path), c.contained);
    }
}

TEST(ToolPaths, TrailByteBackslashIsNoSeparator)
{
    // The trail byte inside the middle component must not count as an extra separator.
    EXPECT_TRUE(IsContainedRelativePath(CString("tools\\\x95\x5C\\x.exe")));
}

} // namespace
} // namespace toolpanel
