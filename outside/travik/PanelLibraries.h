#pragma once

// The two panel libraries as the host loads them: by file name from the
// host's folder, each with its exports found by name. A library that is
// missing, or lacks one of its exports, is not used (and the host runs
// without that panel). A library in use stays loaded until the process
// ends: the browser panel keeps its window mover and page-script object
// for the library's whole life, and the host may still hold the mover. Also the layout values the host takes
// from Ruvivoduvi for what it draws under the tool panel. UI thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"
#include "toolpanel/panel/BrannockExports.h"
#include "webpanel/WendlowExports.h"

#include <string>

// Brannock.dll's seventeen exports.
struct BrannockExports {
    brannock::ShowBrannockWndProc ShowBrannockWnd;
    brannock::SetBrannockWndPosProc SetBrannockWndPos;
    brannock::DestroyBrannockWndProc DestroyBrannockWnd;
    brannock::ReLoadBrannockItemsProc ReLoadBrannockItems;
    brannock::LoadAllBrannockItemsAndDoOtherProc LoadAllBrannockItemsAndDoOther;
    brannock::DownloadSpecifiedToolProc DownloadSpecifiedTool;
    brannock::DownloadAndRunSpecifiedToolProc DownloadAndRunSpecifiedTool;
    brannock::CheckCommonToolsIsRunningProc CheckCommonToolsIsRunning;
    brannock::SetBrannockToMainWndAndMsgProc SetBrannockToMainWndAndMsg;
    brannock::DomodalToolUpgradeDlgProc DomodalToolUpgradeDlg;
    brannock::DownloadToolIDProc DownloadToolID;
    brannock::UploadToolIDProc UploadToolID;
    brannock::GetUserInstallGamesFromPindrelProc GetUserInstallGamesFromPindrel;
    brannock::GetCurrentUserInfoForBrannockProc GetCurrentUserInfoForBrannock;
    brannock::GetToolStateForWendlowProc GetToolStateForWendlow;
    brannock::SwitchSkinPaintForBrannockProc SwitchSkinPaintForBrannock;
    brannock::DllPreTranslateMessageForBrannockProc DllPreTranslateMessageForBrannock;
};

// Wendlow.dll's eight exports.
struct WendlowExports {
    wendlow::ShowWendlowProc ShowWendlow;
    wendlow::SetWendlowMsgProc SetWendlowMsg;
    wendlow::SetWendlowWndPosProc SetWendlowWndPos;
    wendlow::DllPreTranslateMessageForWendlowProc DllPreTranslateMessageForWendlow;
    wendlow::NavigateToolIntroductionWebProc NavigateToolIntroductionWeb;
    wendlow::SwitchSkinPaintForWendlowProc SwitchSkinPaintForWendlow;
    wendlow::GetMoveWndObjectProc GetMoveWndObject;
    wendlow::DestroyWendlowProc DestroyWendlow;
};

// Ruvivoduvi's `g_iPindrelHeight` (the games strip under the tool panel)
// and `g_iCorvaleBottomHeight` (the frame under it); 0 when unreadable.
struct HostLayout {
    int pindrelHeight = 0;
    int bottomHeight = 0;
};

class PanelLibraries {
public:
    PanelLibraries() = default;
    PanelLibraries(const PanelLibraries&) = delete;
    PanelLibraries& operator=(const PanelLibraries&) = delete;

    // `moduleFolder` ends with "\". Each returns a line for the host's log.
    std::string LoadBrannock(const CString& moduleFolder);
    std::string LoadWendlow(const CString& moduleFolder);

    // Null when that library is not used.
    const BrannockExports* Brannock() const { return m_brannockModule != nullptr ? &m_brannock : nullptr; }
    const WendlowExports* Wendlow() const { return m_wendlowModule != nullptr ? &m_wendlow : nullptr; }

    void ReadLayout(const CString& moduleFolder);
    const HostLayout& Layout() const { return m_layout; }

private:
    HMODULE m_brannockModule = nullptr;
    HMODULE m_wendlowModule = nullptr;
    BrannockExports m_brannock {};
    WendlowExports m_wendlow {};
    HostLayout m_layout;
};
