/*
 * Copies Brannock.dll and its two companion libraries into the module folder, points the registry,
 * kernel-object and Glimmick log variables at the test's own folder, and creates a plain host
 * window. The host window's procedure records every kHostMessage the library sends in a file-scope
 * list. When a test has armed WhenNotified, it runs that action once for the matching code, inside
 * whichever loop dispatched the message. Tests call Load, then ShowPanel, which passes the host
 * and message before the user and only then shows the panel. TearDown unloads through the
 * library's destroy export before freeing it and destroying the host.
 */
#include "tests/toolpanel/panel/BrannockFixture.h"

#include "platform/files/Registry.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/Module.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

// Every test unloads the library, as the host does at its end. What the
// library keeps for its whole life (the grid's item settings, the dialogs'
// tool lists, the statistics settings) lives in memory that only the
// library's own variables point to; once its file is unmapped, LeakSanitizer
// sees every such object as lost and cannot even name where it was made. A
// host loads the library once, so these tests do not look for leaks.
extern "C" const char* __lsan_default_options()
{
    return "detect_leaks=0";
}

namespace testsupport {

namespace {

// State shared by the window procedure and the fixture's methods. SetUp clears the notices, but an
// armed action stays until its code arrives or it is replaced.
std::vector<HostNotice> s_notices;
WPARAM s_actionCode = 0;
std::function<void(const HostNotice&)> s_action;

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT client {};
        GetClientRect(window, &client);
        // The brush is deleted right after use, and returning 1 marks the background as erased.
        HBRUSH brush = CreateSolidBrush(RGB(58, 110, 165));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    if (message == BrannockFixture::kHostMessage) {
        // Only these two codes carry a text pointer in lParam, and the text is copied while the
        // message is being handled. For other codes lParam is kept as a value and the text stays
        // empty.
        const bool carriesText = wParam == NotifyUserTools || wParam == NotifyUpgradeList;
        s_notices.push_back({ wParam, lParam, carriesText && lParam != 0 ? reinterpret_cast<const char*>(lParam) : "" });
        if (s_action && wParam == s_actionCode) {
            // The notice is copied and the action taken out before it runs. An action that arms a
            // new one or causes further notices therefore neither runs itself again nor holds a
            // reference into a growing s_notices.
            const HostNotice notice = s_notices.back();
            std::exchange(s_action, nullptr)(notice);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void BrannockFixture::SetUp()
{
    namespace fs = std::filesystem;
    // The three libraries sit side by side in the module folder under their own file names.
    for (const char* file : { BRANNOCK_PATH, RUVIVODUVI_PATH, GLIMMICK_PATH })
        fs::copy_file(file, m_module.Native(fs::path(file).filename().string()));
    ::setenv("TRAVIK_REGISTRY_DIR", m_registry.Native("registry").c_str(), 1);
    ::setenv("TRAVIK_KERNEL_OBJECTS", m_registry.Native("objects").c_str(), 1);
    ::setenv("GLIMMICK_LOG", m_registry.Native("glimmick.log").c_str(), 1);
    // The layout the host's frame leaves for the panel.
    ::setenv("RUVIVODUVI_g_iCorvaleBorderWidth", "5", 1);
    ::setenv("RUVIVODUVI_g_iCorvaleTopHeight", "30", 1);
    ::setenv("RUVIVODUVI_g_iCorvaleBottomHeight", "10", 1);
    ::setenv("RUVIVODUVI_g_iPindrelHeight", "40", 1);
    WNDCLASS info {};
    info.lpfnWndProc = HostProcedure;
    info.lpszClassName = "BrannockTestHost";
    // After the first test the class already exists, so this call fails and the class first
    // registered, with the same procedure, stays in use.
    RegisterClass(&info);
    m_host = CreateWindowEx(0, "BrannockTestHost", "Travik", WS_POPUP | WS_VISIBLE, 20, 20, 800, 600, nullptr, nullptr,
        nullptr, nullptr);
    s_notices.clear();
}

void BrannockFixture::TearDown()
{
    Unload();
    DestroyWindow(m_host);
    // Unload comes before the host is destroyed, and pumping then handles what both left pending
    // before the environment is reset.
    platform::window::automation::PumpUntilIdle();
    for (const char* variable : { "TRAVIK_REGISTRY_DIR", "TRAVIK_KERNEL_OBJECTS", "GLIMMICK_LOG" })
        ::unsetenv(variable);
    // Resets any command line a test set.
    platform::SetCommandLineForTesting(nullptr);
}

bool BrannockFixture::Load()
{
    m_library = LoadLibrary(m_module.Folder() + "Brannock.dll");
    return m_library != nullptr;
}

void BrannockFixture::Unload()
{
    if (m_library == nullptr)
        return;
    // The destroy export runs while the library is still mapped, and pumping lets its windows
    // finish closing before FreeLibrary unmaps their code.
    Export<brannock::DestroyBrannockWndProc>("DestroyBrannockWnd")();
    platform::window::automation::PumpUntilIdle();
    FreeLibrary(m_library);
    m_library = nullptr;
}

HWND BrannockFixture::ShowPanel(const std::string& userFileName)
{
    Export<brannock::SetBrannockToMainWndAndMsgProc>("SetBrannockToMainWndAndMsg")(m_host, kHostMessage);
    Export<brannock::GetCurrentUserInfoForBrannockProc>("GetCurrentUserInfoForBrannock")(userFileName.c_str(), "secret", 0);
    const int panel = Export<brannock::ShowBrannockWndProc>("ShowBrannockWnd")(m_host);
    // The export returns the handle as an int, which is turned back into an HWND through its
    // 32-bit pattern.
    return HandleFromValue<HWND>(static_cast<std::uint32_t>(panel));
}

void BrannockFixture::WriteUserList(const std::string& userFileName, const std::string& utf8Collection) const
{
    m_module.WriteGbk("traviktools/users/" + userFileName, "[UserInfor]\r\nToolsCollection=" + utf8Collection + "\r\n");
}

void BrannockFixture::WriteRegistryValue(HKEY root, const std::string& keyPath, const std::string& name,
    const std::string& value) const
{
    HKEY key = nullptr;
    // The size counts the terminating NUL, which REG_SZ data includes.
    ASSERT_EQ(RegCreateKeyEx(root, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void BrannockFixture::PlaceToolProbe(const std::string& relative) const
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(m_module.Native(relative)).parent_path());
    fs::copy_file(TOOL_PROBE, m_module.Native(relative), fs::copy_options::overwrite_existing);
}

int BrannockFixture::ProbeRuns(const std::string& folder) const
{
    const std::string log = m_module.ReadBytes(folder + "/runs.log");
    // The probe notes one line per start, so counting newlines gives the number of starts.
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

void BrannockFixture::ReleaseProbe(const std::string& folder) const
{
    m_module.WriteBytes(folder + "/release", "");
}

bool BrannockFixture::PumpUntil(const std::function<bool()>& done) const
{
    // Each pass pumps and then tests, so a condition met by the pumped messages is seen without a
    // pause. Between passes it sleeps 2 ms, and after 10 s it returns false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::window::automation::PumpUntilIdle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void BrannockFixture::WhenNotified(WPARAM code, std::function<void(const HostNotice&)> action)
{
    // Only one action can be armed at a time, and arming again replaces the previous one whether
    // or not it ran.
    s_actionCode = code;
    s_action = std::move(action);
}

std::vector<HostNotice> BrannockFixture::NoticesOf(WPARAM code) const
{
    std::vector<HostNotice> found;
    for (const HostNotice& notice : s_notices) {
        if (notice.code == code)
            found.push_back(notice);
    }
    return found;
}

HWND BrannockFixture::Grid(HWND panel) const
{
    // Control 10000 inside the panel is taken as the grid.
    return GetDlgItem(panel, 10000);
}

} // namespace testsupport
