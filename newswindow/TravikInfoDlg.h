#pragma once

// `CTravikInfoDlg`, the information window: a borderless skinned dialog of
// 690 x 433 pixels, centred, whose top 25 pixels drag it, with the topmost
// pin, minimise and close buttons in its top right corner and the web page
// below. It starts the tool upgrade on a worker that reports only by
// posting WM_CLOSE. Enter and Esc do nothing; the close button and WM_CLOSE
// end it. UI-thread class.

#include "newswindow/ToolUpgrade.h"
#include "newswindow/WebDLg.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

class CTravikInfoDlg : public CSkinDialog {
public:
    enum { IDD = 102 };

    CTravikInfoDlg();
    ~CTravikInfoDlg() override = default;

    // The worker's body: runs the tool upgrade of the dialog's client.
    static UINT ToolUpgradeThreadProc(LPVOID dialog);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClose();
    void OnCloseButton();
    void OnMinimizeButton();
    void OnTopmostButton();

private:
    void StartToolUpgrade();
    void LayoutMainWindow();

    HICON m_hIcon = nullptr;
    CWebDLg m_webPage;
    CSkinButtonEx m_btnMinimize;
    CSkinButtonEx m_btnClose;
    CSkinButtonEx m_btnTopmost;
    // Lives as long as the process: the worker may outlive the window.
    CToolUpgrade& m_toolUpgrade;

    DECLARE_MESSAGE_MAP()
};
