// Internet shortcuts on a desktop folder of the test's own, and the test for
// a desktop link to this very program.

#include "exitad/UrlShortcuts.h"

#include "net/helpers/ShellLinks.h"
#include "platform/base/CodePage.h"
#include "platform/kernel/Module.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Points TRAVIK_DESKTOP_DIR at a folder inside the test's own temporary folder, so every desktop
// shortcut lands there. TearDown removes the variable before the next test.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("TRAVIK_DESKTOP_DIR", m_folder.Native("desktop").c_str(), 1); }
    void TearDown() override { unsetenv("TRAVIK_DESKTOP_DIR"); }

    testsupport::TempFolder m_folder;
};

TEST_F(DesktopTest, AnInternetShortcutCarriesItsAddressAndAnIconThatExists)
{
    m_folder.WriteFile("icon.ico", "icon");
    struct Case {
        const char* name;
        std::string icon;
        const char* file;
    };
    // The same file name is written in every case. Each call must replace the file, or the
    // IconFile check below would see an earlier case's line.
    const Case cases[] = {
        { "with an icon", m_folder.System("icon.ico"), "[InternetShortcut]\r\nURL=http://127.0.0.1/box\r\nIconFile=" },
        { "an icon that is missing is left out", m_folder.System("missing.ico"),
            "[InternetShortcut]\r\nURL=http://127.0.0.1/box\r\n" },
        { "no icon", "", "[InternetShortcut]\r\nURL=http://127.0.0.1/box\r\n" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CreateDesktopUrlShortcut(GBK("游戏盒"), "http://127.0.0.1/box", test.icon.c_str()), S_OK);
        // The GBK name is read back by its native UTF-8 form, so the writer must map the name
        // before creating the file.
        const std::string written = m_folder.ReadFile(std::string("desktop/") + "游戏盒.url");
        // Only the start is compared, since IconFile is followed by the icon's path.
        EXPECT_EQ(written.substr(0, std::string(test.file).size()), test.file);
        EXPECT_EQ(written.find("IconFile") != std::string::npos, test.icon == m_folder.System("icon.ico"));
    }
}

TEST_F(DesktopTest, ShortcutsThatCannotBeWrittenFailAndWriteNothingElsewhere)
{
    struct Case {
        const char* name;
        const char* url;
        std::string path;
        HRESULT result;
    };
    // A 300-character file name alone is longer than the 260-character MAX_PATH.
    const std::string tooLong = m_folder.System("desktop\\" + std::string(300, 'x') + ".url");
    // Each case must fail without writing. A line break in the address would add a second line to
    // the file, an over-long path cannot be named, and a missing folder cannot hold the file.
    const Case cases[] = {
        { "an address with a line break", "http://127.0.0.1/\r\nIconFile=evil", m_folder.System("desktop\\a.url"), E_INVALIDARG },
        { "a path too long for the system", "http://127.0.0.1/", tooLong, E_INVALIDARG },
        { "a folder that is missing", "http://127.0.0.1/", m_folder.System("nowhere\\a.url"), E_FAIL },
    };
    std::filesystem::create_directories(m_folder.Native("desktop"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CreateInternetShortcut(test.url, test.path.c_str(), nullptr), test.result);
    }
    // No failing case may leave a file behind on the desktop.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Native("desktop")));
    EXPECT_EQ(CreateInternetShortcut(nullptr, m_folder.System("desktop\\a.url").c_str(), nullptr), E_INVALIDARG);
}

TEST_F(DesktopTest, OnlyALinkToThisProgramByteForByteIsItsOwnShortcut)
{
    char ownFile[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileName(nullptr, ownFile, MAX_PATH), 0u);
    // The module path in upper case must count as a different target, because the match is byte
    // for byte.
    CString otherCase(ownFile);
    otherCase.MakeUpper();
    struct Case {
        const char* name;
        CString target; // empty: no link
        BOOL own;
    };
    const Case cases[] = {
        { "no link", CString(), FALSE },
        { "this program", CString(ownFile), TRUE },
        { "this program in other letter case", otherCase, FALSE },
        { "another program", CString("\\usr\\bin\\env"), FALSE },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clearing the desktop in each pass keeps an earlier case's link from answering for this
        // one.
        std::filesystem::remove_all(m_folder.Native("desktop"));
        if (!test.target.IsEmpty()) {
            ASSERT_TRUE(CreateDesktopShortcut("Parthen", test.target, "", ""));
        }
        EXPECT_EQ(HasOwnDesktopShortcut("Parthen"), test.own);
    }
    // A file that is no link at all.
    m_folder.WriteFile("desktop/Parthen.lnk", "not a link");
    EXPECT_FALSE(HasOwnDesktopShortcut("Parthen"));
}

} // namespace
