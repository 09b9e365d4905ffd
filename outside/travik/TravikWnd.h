#pragma once

// The host's main window: a skinned frame with the box's name, a button
// that shows the browser panel again, a skin button and a close button.
// The tool panel fills its middle above the games strip; the browser panel
// sits beside it. Dragging the window by its frame goes through the browser
// panel's window mover, so the two move together and snap to edges.
//
// It receives both libraries' notifications, records each in the host's
// log and acts on it. Closing it destroys both panels first. It takes the
// host's side of updates: it closes when Updater asks, and at its start it
// checks the update folder of its settings on a worker; when a module
// differs it shows its update button, which starts Updater (the silent
// mode starts it at once). UI-thread class.

#include "outside/travik/HostLog.h"
#include "outside/travik/HostSettings.h"
#include "outside/travik/PanelLibraries.h"
#include "outside/travik/TravikControls.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"
#include "updater/HostUpdateSide.h"

#include <memory>

class CTravikWnd : public CSkinDialog {
public:
    static constexpr UINT IDD = 100;

    CTravikWnd(PanelLibraries& panels, HostSettings& settings, HostLog& log);

    // Makes the window, shows it and puts both panels in it.
    BOOL CreateMain();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void DrawOverlay(CDC* dc) override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnClose();
    void OnDestroy();
    void OnSize(UINT type, int width, int height);
    void OnMove(int x, int y);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* window);
    void OnShowBrowser();
    void OnSkin();
    void OnCloseButton();
    void OnUpdateButton();
    LRESULT OnUpdateChecked(WPARAM differing, LPARAM);
    LRESULT OnBrannockNotice(WPARAM code, LPARAM value);
    LRESULT OnWendlowNotice(WPARAM code, LPARAM value);

private:
    void ShowPanels();
    void ShowBrowserPanel();
    void LoadSkin(BOOL repaint);
    void LayoutControls();
    void InstallAndRun(int toolId);
    void StartUpdateCheck();
    void OfferUpdate();
    CWindowMover* Mover() const;

    PanelLibraries& m_panels;
    HostSettings& m_settings;
    HostLog& m_log;
    int m_pindrelHeight = 0;
    HWND m_brannockPanel = nullptr;
    HWND m_wendlowPanel = nullptr;
    CSkinButtonEx m_showBrowser;
    CSkinButtonEx m_skin;
    CSkinButtonEx m_close;
    CSkinButtonEx m_update;
    std::unique_ptr<HostUpdateSide> m_updates;

    DECLARE_MESSAGE_MAP()
};
