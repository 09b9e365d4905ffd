// The desktop's default browser as the shell's handler of addresses: the
// program $BROWSER names, by path or on $PATH, gets the address as its only
// argument, whatever the address holds.

#include "platform/kernel/DefaultBrowser.h"

#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Fixture that writes a recording shell script into a temporary folder and saves PATH and BROWSER
// so each test may change them. TearDown puts both back, unsetting BROWSER if it was unset or
// empty before.
class DefaultBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_temporary.Root();
        // A browser that writes how many arguments it got and the first.
        const fs::path browser = m_folder / "recorder";
        // The script appends one line per run, "argument count|first argument", to the file named
        // opened. The quoted "$1" keeps the address intact inside the script itself.
        std::ofstream(browser) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"" << (m_folder / "opened").string() << "\"\n";
        // owner_all marks the script executable, so it can be started either by path or by name.
        fs::permissions(browser, fs::perms::owner_all);
        m_savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_savedBrowser = std::getenv("BROWSER") ? std::getenv("BROWSER") : "";
    }
    void TearDown() override
    {
        setenv("PATH", m_savedPath.c_str(), 1);
        if (m_savedBrowser.empty())
            unsetenv("BROWSER");
        else
            setenv("BROWSER", m_savedBrowser.c_str(), 1);
    }
    // Polls the opened file up to 2000 times, 5 ms apart (about ten seconds), until it holds at
    // least the given number of lines, since the browser may still be running when the open call
    // returns. A timeout returns "<nothing>", which no expected log matches.
    std::string WaitForOpened(size_t lines)
    {
        for (int i = 0; i < 2000; ++i) {
            std::ifstream file(m_folder / "opened");
            std::string text((std::istreambuf_iterator<char>(file)), {});
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "<nothing>";
    }

    testsupport::TempFolder m_temporary;
    fs::path m_folder;
    std::string m_savedPath;
    std::string m_savedBrowser;
};

TEST_F(DefaultBrowser, TheAddressIsOneArgumentWhateverItHolds)
{
    setenv("BROWSER", (m_folder / "recorder").c_str(), 1);
    // The second address holds spaces, a semicolon, quotes and a command substitution, and the
    // third looks like command-line options; each must still arrive as exactly one argument.
    const char* addresses[] = {
        "http://127.0.0.1/page",
        "http://127.0.0.1/a b;touch x'y\"z$(id)",
        "https://127.0.0.1/?q=-v --new-window",
    };
    std::string expected;
    for (const char* address : addresses) {
        EXPECT_TRUE(platform::OpenInDefaultBrowser({ "open", address, "", "", 1 }));
        expected += std::string("1|") + address + "\n";
        // expected grows by one line per address, so after the third call the wait is for three
        // lines and the whole log is compared.
        EXPECT_EQ(WaitForOpened(std::count(expected.begin(), expected.end(), '\n')), expected);
    }
    // If the second address had gone through a shell, its touch command would have created this
    // file.
    EXPECT_FALSE(fs::exists(m_folder / "x'y\"z"));
}

TEST_F(DefaultBrowser, TheProgramIsFoundByPathOrNameAndItsAbsenceFails)
{
    // The first PATH entry does not exist, so the lookup must move past it and find recorder in
    // the temporary folder.
    setenv("PATH", ("/nonexistent:" + m_folder.string()).c_str(), 1);
    // Only recorder, the first colon-separated entry, is found on PATH, and it is the program that
    // records the address.
    setenv("BROWSER", "recorder:firefox", 1);
    EXPECT_TRUE(platform::OpenInDefaultBrowser({ "open", "http://127.0.0.1/x", "", "", 1 }));
    EXPECT_EQ(WaitForOpened(1), "1|http://127.0.0.1/x\n");

    // A name found nowhere on PATH and an absolute path to a missing file both make the open
    // return false.
    setenv("BROWSER", "no-such-browser", 1);
    EXPECT_FALSE(platform::OpenInDefaultBrowser({ "open", "http://127.0.0.1/y", "", "", 1 }));
    setenv("BROWSER", (m_folder / "missing").c_str(), 1);
    EXPECT_FALSE(platform::OpenInDefaultBrowser({ "open", "http://127.0.0.1/z", "", "", 1 }));
}

} // namespace
