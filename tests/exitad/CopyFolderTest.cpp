// The recursive folder copy on real folders: what it copies and replaces,
// the source left as it was, and the hostile trees (links out, links in a
// loop, the target inside the source, paths longer than the system names).

#include "exitad/CopyFolder.h"

#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every path under `root`, relative, with "/" after folders.
std::set<std::string> Tree(const fs::path& root)
{
    // The iterator does not follow links by default, so a link that loops ends nothing here. A
    // link to a folder is listed without the trailing "/".
    std::set<std::string> entries;
    if (!fs::exists(root))
        return entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).generic_string();
        entries.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
    }
    return entries;
}

class CopyFolderTest : public ::testing::Test {
protected:
    // Files at three depths and an empty folder, so that the copying of empty folders is checked
    // as well.
    void SetUp() override
    {
        m_folder.WriteFile("source/a.txt", "alpha");
        m_folder.WriteFile("source/sub/b.txt", "beta");
        m_folder.WriteFile("source/sub/deeper/c.txt", "gamma");
        fs::create_directories(m_folder.Native("source/empty"));
    }

    testsupport::TempFolder m_folder;
};

TEST_F(CopyFolderTest, CopiesEveryFileAndFolderAndReplacesWhatTheTargetHad)
{
    // The old content is longer than the new, so the check on a.txt shows a full replacement with
    // no old tail left over. mine.txt shows that the copy does not clear the target first.
    m_folder.WriteFile("target/a.txt", "old alpha that was longer");
    m_folder.WriteFile("target/mine.txt", "kept");

    // CopyFolder is given the System form of each path, while the checks read the Native form.
    EXPECT_TRUE(CopyFolder(m_folder.System("source").c_str(), m_folder.System("target").c_str()));

    EXPECT_EQ(Tree(m_folder.Native("target")),
        (std::set<std::string> { "a.txt", "mine.txt", "sub/", "sub/b.txt", "sub/deeper/", "sub/deeper/c.txt", "empty/" }));
    EXPECT_EQ(m_folder.ReadFile("target/a.txt"), "alpha");
    EXPECT_EQ(m_folder.ReadFile("target/sub/deeper/c.txt"), "gamma");
    EXPECT_EQ(m_folder.ReadFile("target/mine.txt"), "kept");
}

TEST_F(CopyFolderTest, EveryWayOfWritingTheFoldersGivesTheSameCopy)
{
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        const char* targetName;
    };
    // Each case writes to its own target so that the copies do not mix. In the dots case the
    // source resolves to source itself and the target to t4.
    const Case cases[] = {
        { "no trailing separators", m_folder.System("source"), m_folder.System("t1"), "t1" },
        { "trailing backslashes", m_folder.System("source") + "\\", m_folder.System("t2") + "\\", "t2" },
        { "a source ending in a slash keeps it", m_folder.Native("source/"), m_folder.System("t3"), "t3" },
        { "dots in the paths", m_folder.System("source\\.\\sub\\.."), m_folder.Native("source/../t4"), "t4" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(CopyFolder(test.source.c_str(), test.target.c_str()));
        EXPECT_EQ(Tree(m_folder.Native(test.targetName)), Tree(m_folder.Native("source")));
    }
}

TEST_F(CopyFolderTest, TheSourceKeepsItsAttributes)
{
    const fs::path readOnly = m_folder.Native("source/sub/b.txt");
    // Makes the source file read-only, to see that copying it neither fails nor changes its
    // permissions.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    const fs::perms before = fs::status(readOnly).permissions();

    EXPECT_TRUE(CopyFolder(m_folder.System("source").c_str(), m_folder.System("target").c_str()));

    EXPECT_EQ(fs::status(readOnly).permissions(), before);
    EXPECT_EQ(m_folder.ReadFile("target/sub/b.txt"), "beta");
    // Gives the owner write access back so that the file can be removed afterwards.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(CopyFolderTest, LinksAreNeitherFollowedNorCopied)
{
    m_folder.WriteFile("outside/secret.txt", "not for the copy");
    // The links cover a folder outside the source, a file outside it, a loop back to the source, a
    // link to its own folder and a dangling link; none may appear in the copy.
    fs::create_symlink(m_folder.Native("outside"), m_folder.Native("source/to-outside"));
    fs::create_symlink(m_folder.Native("outside/secret.txt"), m_folder.Native("source/secret-link.txt"));
    fs::create_symlink(m_folder.Native("source"), m_folder.Native("source/sub/loop"));
    fs::create_symlink(".", m_folder.Native("source/sub/deeper/self"));
    fs::create_symlink("nowhere", m_folder.Native("source/dangling"));

    EXPECT_TRUE(CopyFolder(m_folder.System("source").c_str(), m_folder.System("target").c_str()));

    EXPECT_EQ(Tree(m_folder.Native("target")),
        (std::set<std::string> { "a.txt", "sub/", "sub/b.txt", "sub/deeper/", "sub/deeper/c.txt", "empty/" }));
}

TEST_F(CopyFolderTest, ATargetInsideTheSourceIsNotCopiedIntoItself)
{
    struct Case {
        const char* name;
        std::string target;
        std::set<std::string> copied; // under source/
    };
    // Each case needs a fresh folder because the copy changes the source. The expected tree is the
    // source as it was before plus one copy of it, with no copy of the copy.
    const Case cases[] = {
        { "a new folder in the source", "source\\copy", { "copy/", "copy/a.txt", "copy/sub/", "copy/sub/b.txt",
                                                              "copy/sub/deeper/", "copy/sub/deeper/c.txt", "copy/empty/" } },
        { "a sub-folder two down", "source\\sub\\copy",
            { "sub/copy/", "sub/copy/a.txt", "sub/copy/sub/", "sub/copy/sub/b.txt", "sub/copy/sub/deeper/",
                "sub/copy/sub/deeper/c.txt", "sub/copy/empty/" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::TempFolder fresh;
        fresh.WriteFile("source/a.txt", "alpha");
        fresh.WriteFile("source/sub/b.txt", "beta");
        fresh.WriteFile("source/sub/deeper/c.txt", "gamma");
        fs::create_directories(fresh.Native("source/empty"));
        const std::set<std::string> before = Tree(fresh.Native("source"));

        EXPECT_TRUE(CopyFolder(fresh.System("source").c_str(), fresh.System(test.target).c_str()));

        std::set<std::string> expected = before;
        expected.insert(test.copied.begin(), test.copied.end());
        EXPECT_EQ(Tree(fresh.Native("source")), expected);
    }
}

TEST_F(CopyFolderTest, PathsTheSystemCannotNameAreSkipped)
{
    // Nests 30-character folders until the system path is 40 characters past MAX_PATH.
    std::string deep = "source";
    while (m_folder.System(deep).size() < MAX_PATH + 40)
        deep += "/" + std::string(30, 'd');
    fs::create_directories(m_folder.Native(deep));
    m_folder.WriteFile(deep + "/far.txt", "too far");

    EXPECT_TRUE(CopyFolder(m_folder.System("source").c_str(), m_folder.System("target").c_str()));

    // Each entry that was copied has a name under MAX_PATH, and the short file is still copied, so
    // skipping the deep path does not stop the rest of the copy.
    for (const std::string& entry : Tree(m_folder.Native("target")))
        EXPECT_LT(m_folder.System("target/" + entry).size(), static_cast<size_t>(MAX_PATH)) << entry;
    EXPECT_EQ(m_folder.ReadFile("target/a.txt"), "alpha");
}

TEST_F(CopyFolderTest, AMissingSourceLeavesAnEmptyTarget)
{
    // A missing source still counts as success and leaves behind an empty target folder.
    EXPECT_TRUE(CopyFolder(m_folder.System("no-such-folder").c_str(), m_folder.System("target").c_str()));
    EXPECT_TRUE(fs::is_directory(m_folder.Native("target")));
    EXPECT_TRUE(Tree(m_folder.Native("target")).empty());
}

} // namespace
