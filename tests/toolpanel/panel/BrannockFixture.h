#pragma once

// Brannock.dll loaded as the host loads it: copied with Ruvivoduvi.dll and
// Glimmick.dll into a module folder of its own (whose name holds Chinese
// text), under a plain host window that records every notification, with
// a registry store of the test's own.

#include "platform/base/WinTypes.h"
#include "platform/kernel/Module.h"
#include "platform/window/core/Messaging.h"
#include "tests/support/files/TempFolder.h"
#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/panel/BrannockExports.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct HostNotice {
    WPARAM code;
    LPARAM value;
    // The text lParam pointed to, for the codes that carry one.
    std::string text;
};

class BrannockFixture : public ::testing::Test {
public:
    static constexpr UINT kHostMessage = WM_APP + 41;

protected:
    void SetUp() override;
    void TearDown() override;

    // The library by its file name from the module folder; false when it
    // did not load.
    bool Load();
    void Unload();

    template <typename Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(GetProcAddress(m_library, name));
    }

    // The calling order of the host: notifications, user, then the panel.
    HWND ShowPanel(const std::string& userFileName = "user.ini");
    // Writes the user's list "traviktools/users/<name>" (UTF-8 master).
    void WriteUserList(const std::string& userFileName, const std::string& utf8Collection) const;
    // Writes a string value of the registry store.
    void WriteRegistryValue(HKEY root, const std::string& keyPath, const std::string& name, const std::string& value) const;
    // The tools' test program (it notes each start in "runs.log" beside
    // itself and runs until a file "release" appears there) as the module
    // folder's `relative` program.
    void PlaceToolProbe(const std::string& relative) const;
    // The starts noted beside the probe at `folder` (relative).
    int ProbeRuns(const std::string& folder) const;
    void ReleaseProbe(const std::string& folder) const;
    // Pumps until `done` or ten seconds passed.
    bool PumpUntil(const std::function<bool()>& done) const;
    // Runs `action` on the host's thread when the next notice of `code`
    // arrives, inside whatever loop dispatches it (a dialog's modal loop,
    // for the notice that a dialog opened).
    static void WhenNotified(WPARAM code, std::function<void(const HostNotice&)> action);
    // The notices of one code, in arrival order.
    std::vector<HostNotice> NoticesOf(WPARAM code) const;
    // The grid's window inside the panel.
    HWND Grid(HWND panel) const;

    toolpanel::testing::ModuleFolderFixture m_module;
    // The registry store, the named kernel objects and what Glimmick was
    // asked ("glimmick.log").
    TempFolder m_registry;
    HMODULE m_library = nullptr;
    HWND m_host = nullptr;
};

} // namespace testsupport
