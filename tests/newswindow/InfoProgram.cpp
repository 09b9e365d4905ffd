/*
 * Prepares a module folder holding a copy of the clocked program and points the program's registry
 * and kernel objects into the test's temporary folder. Start adds display variables and a chosen
 * clock for each launch. The same variables are also set in this test process, which reads the
 * program's published window and daily stamp through the registry and file-mapping calls. The
 * destructor unsets every variable it recorded.
 */
#include "tests/newswindow/InfoProgram.h"

#include "net/helpers/RegistryValue.h"
#include "newswindow/StartupGates.h"
#include "platform/files/Registry.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "tests/support/x11/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testsupport {

std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC whatever TZ says; the year counts from 1900 and the month
    // from 0, so UtcSeconds(2014, 3, 4, 10, 0) gives 1393927200.
    return timegm(&fields);
}

InfoProgram::InfoProgram()
{
    std::filesystem::create_directories(Module());
    // The program is copied into box/ so that it runs from the test's own module folder.
    std::filesystem::copy_file(CLOCKED_TRAVIK_INFO, Module("TravikInfo.exe"));
    SetEnvironment("TZ", "UTC");
    SetEnvironment("TRAVIK_REGISTRY_DIR", m_folder.Native("registry"));
    SetEnvironment("TRAVIK_KERNEL_OBJECTS", m_folder.Native("objects"));
    SetEnvironment("TRAVIK_INFO_SERVICE_HOST", "127.0.0.1:9");
    SetEnvironment("TRAVIK_INFO_PAGE_HOST", "127.0.0.1:9");
    // tzset makes this process's local-time functions pick up the new TZ; the destructor calls it
    // again after unsetting.
    tzset();
}

InfoProgram::~InfoProgram()
{
    for (const auto& [name, value] : m_environment)
        unsetenv(name.c_str());
    tzset();
}

void InfoProgram::SetEnvironment(const std::string& name, const std::string& value)
{
    m_environment[name] = value;
    setenv(name.c_str(), value.c_str(), 1);
}

void InfoProgram::ShowOn(const std::string& display)
{
    // Each entry is split at its first "=", so a value may itself contain "=".
    for (const std::string& entry : DesktopEnvironment(display))
        m_startEnvironment[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
}

std::unique_ptr<ChildProcess> InfoProgram::Start(const std::vector<std::string>& arguments, std::int64_t clock)
{
    std::vector<std::string> argv { Module("TravikInfo.exe") };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = m_environment;
    // insert keeps keys that already exist, so a variable set with SetEnvironment wins over a
    // display variable of the same name, while the clock assigned next overrides both.
    environment.insert(m_startEnvironment.begin(), m_startEnvironment.end());
    environment["TRAVIK_TEST_CLOCK"] = std::to_string(clock);
    return std::make_unique<ChildProcess>(argv, EnvironmentEntries(environment), Module(), ProcessGroup::Own);
}

std::uint32_t InfoProgram::PublishedWindow() const
{
    // No mapping yet means the program has not published its window, which reads as 0.
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, kSingleInstanceName);
    if (!mapping)
        return 0;
    std::uint32_t window = 0;
    // A mapping size of 0 maps the whole object; the view is released before the handle is closed.
    if (auto* view = static_cast<const SingleInstanceBlock*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))) {
        window = view->mainWindow;
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return window;
}

bool InfoProgram::WaitForWindow(ChildProcess& program) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 5 ms for up to 20 seconds, returning false as soon as the program has ended so a
    // crash does not wait out the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        if (PublishedWindow() != 0)
            return true;
        if (program.HasEnded())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string InfoProgram::Stamp() const
{
    return ReadRegistryString(HKEY_CURRENT_USER, kDailyStampKey, kDailyStampValue).str();
}

void InfoProgram::SetStamp(const std::string& text) const
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kDailyStampKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The size passed is the text's length without its terminating null.
    EXPECT_EQ(RegSetValueEx(key, kDailyStampValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace testsupport
