#pragma once

// The tool panel's dialogs on a test's own thread as the panel runs them:
// a module folder with a catalogue, a plain window standing in for the
// panel (it records the panel messages it gets), and a script that runs
// inside the dialog's modal loop once the dialog has opened, driving it as
// a user would through injected input.

#include "tests/platform/window/TestWindows.h"
#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/dialogs/CollectionSyncOwner.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class DialogHarness : public toolpanel::CollectionSyncOwner {
public:
    // As Ruvivoduvi gives it, fitting the built-in prompt background.
    static constexpr int kCaptionHeight = 31;

    DialogHarness();
    ~DialogHarness() override;

    toolpanel::ToolCatalogue& Catalogue() override { return m_catalogue; }
    HWND PanelWindow() const override { return m_panel; }
    void NotifyDialogOpened(HWND dialog) override;
    int PromptCaptionHeight() const override { return kCaptionHeight; }
    CString ToolsSiteHost() const override { return "127.0.0.1:8080"; }

    toolpanel::UserListAccount Account() const override { return m_account; }
    toolpanel::UserListService Service() const override { return m_service; }
    // Empties the catalogue, as the panel empties its grid too.
    void ClearList() override;
    void SendListToHost() override { ++m_listsSent; }
    // Joined when the harness goes.
    void StartWorker(std::function<void()> work) override { m_workers.emplace_back(std::move(work)); }

    void SetAccount(toolpanel::UserListAccount account) { m_account = std::move(account); }
    void SetService(toolpanel::UserListService service) { m_service = std::move(service); }
    int ListsSent() const { return m_listsSent; }
    int ListsCleared() const { return m_listsCleared; }
    void JoinWorkers();

    const toolpanel::testing::ModuleFolderFixture& Module() const { return m_module; }
    // A catalogue tool of the group with the GBK form of a UTF-8 name.
    void AddTool(int32_t id, const std::string& utf8Name, int32_t group = 0, int32_t upgradeKind = 0);
    // Writes `SetConfig.ini` [SkinSet] `SkinIndex` and, for an index other
    // than 0, the sample skin's General images into that skin folder.
    void UseSkin(int index);

    // Runs once the next dialog has opened, inside its modal loop.
    void WhenOpened(std::function<void(HWND dialog)> script) { m_script = std::move(script); }
    HWND OpenedDialog() const { return m_opened; }

    // Panel messages the stand-in window received.
    std::vector<Seen> PanelMessages(UINT message) const { return SeenBy(m_panel, message); }

    // Input at a client point of a window (or a control's centre), then the
    // thread's queue run until nothing is left.
    static void ClickAt(HWND window, POINT client);
    static void ClickItem(HWND dialog, int controlId);
    static void TapKey(UINT virtualKey);

    // A row of a dialog's tool list: its id, its text and its tick.
    struct ToolRow {
        int32_t id;
        std::string text;
        bool ticked;
        friend bool operator==(const ToolRow&, const ToolRow&) = default;
    };
    static std::vector<ToolRow> ToolRows(HWND tree);
    // A click on a row's check box, or on its text.
    static void ClickRowBox(HWND tree, int row);
    static void ClickRowText(HWND tree, int row);
    // The dialog's screen area as a PNG under TRAVIK_SCREENSHOT_DIR when it
    // is set, else in the temporary folder (removed again); true when written.
    static bool Screenshot(HWND dialog, const std::string& name);

private:
    toolpanel::testing::ModuleFolderFixture m_module;
    toolpanel::ToolCatalogue m_catalogue;
    HWND m_panel = nullptr;
    HWND m_opened = nullptr;
    std::function<void(HWND)> m_script;
    toolpanel::UserListAccount m_account;
    toolpanel::UserListService m_service;
    std::atomic<int> m_listsSent { 0 };
    int m_listsCleared = 0;
    std::vector<std::thread> m_workers;
};

} // namespace testsupport
