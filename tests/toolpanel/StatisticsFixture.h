/*
 * Base fixture for the statistics tests. SetUp fixes the time zone to UTC, removes proxy variables
 * so requests go straight to the loopback server, and installs a virtual clock. It also builds the
 * module folder, the statistics file path, and settings pointing at the server's port. Serve
 * routes a path to a form-service handler that records each request text under a lock, and Value
 * reads entries back from the statistics file. TearDown removes the clock and checks that the key
 * part never appeared in the captured debug output.
 */
#pragma once

// A module folder with its "traviktools" folder, a virtual clock on a fixed
// day (TZ is UTC), and the statistics service on the loopback server.

#include "platform/base/Clock.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/ProfileApi.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/formservice/FormService.h"
#include "toolpanel/ToolStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

class StatisticsTest : public testing::Test {
protected:
    // 2014-03-02 12:00:00 UTC.
    static constexpr std::int64_t kNoonOfTheDay = 1'393'761'600;

    void SetUp() override
    {
        // tzset applies the new TZ to later local-time conversions, so the virtual noon stays on
        // the same day whatever the host's zone is.
        setenv("TZ", "UTC", 1);
        tzset();
        for (const char* name : { "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
            unsetenv(name);
        // The clock member dies with the fixture, so TearDown must uninstall it.
        platform::SetClockForTesting(&m_clock);
        std::filesystem::create_directories(m_folder / "traviktools");
        // The appended "/" makes the module folder end with a separator.
        m_moduleFolder = CString(m_folder.string() + "/");
        m_file = StatisticsFilePath(m_moduleFolder);
        // The key part here is also the handler's key and the text TearDown searches the debug
        // output for.
        m_settings = { "Test-Stat-Key-Part-22c", CString(("127.0.0.1:" + std::to_string(m_server.Port())).c_str()) };
    }

    void TearDown() override
    {
        platform::SetClockForTesting(nullptr);
        EXPECT_EQ(m_debug.Text().find(m_settings.keyPart.str()), std::string::npos);
    }

    // Answers every exchange at `path` with `answer` and records the texts.
    void Serve(const std::string& path, std::string answer, std::function<void()> whileAnswering = {})
    {
        // The handler can run while the client code waits, hence the lock around m_texts.
        // whileAnswering runs after the text is recorded and before the answer is returned.
        m_server.Route(path, testsupport::FormServiceHandler(m_settings.keyPart.str(),
            [this, answer, whileAnswering](const testsupport::FormRequest& request) {
                {
                    std::lock_guard guard(m_textsLock);
                    m_texts.push_back(request.text);
                }
                if (whileAnswering)
                    whileAnswering();
                return answer;
            }));
    }

    std::vector<std::string> Texts()
    {
        std::lock_guard guard(m_textsLock);
        // Returns a copy, so callers read without holding the lock.
        return m_texts;
    }

    CString Value(const char* section, const char* key)
    {
        char buffer[256] = {};
        // "(none)" comes back when the section or key is missing, telling absence apart from an
        // empty value; values longer than 255 characters are cut by the buffer.
        GetPrivateProfileString(section, key, "(none)", buffer, sizeof buffer, m_file);
        return CString(buffer);
    }

    void Write(const char* section, const char* key, const char* value, const CString& file)
    {
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, file));
    }

    platform::VirtualClock m_clock { kNoonOfTheDay };
    platform::DebugCapture m_debug;
    testsupport::LoopbackHttpServer m_server;
    testsupport::TempFolder m_scratch;
    // Initialized from m_scratch, which is declared before it and so already exists.
    std::filesystem::path m_folder = m_scratch.Root();
    CString m_moduleFolder;
    CString m_file;
    StatisticsSettings m_settings;
    std::mutex m_textsLock;
    std::vector<std::string> m_texts;
};
