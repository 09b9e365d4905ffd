#pragma once

// Brannock's application object and the values the library keeps for the
// life of the host's process: the module folder, the tool catalogue, where
// host notifications go, the user's file name and password, the installed
// games text, the one panel and the busy flag of the tool update dialog.
//
// The object is made when the library is loaded and destroyed when it is
// unloaded (TRAVIK_LIBRARY_APPLICATION); its end closes a panel the host
// left open, which stops the panel's work first, so the library's code can
// go while work was running.
//
// The panel pointer is for the host's user-interface thread only; every
// other member is thread-safe.

#include "platform/base/Lock.h"
#include "platform/framework/app/CWinApp.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/install/ToolInfoFetch.h"

#include <atomic>
#include <deque>
#include <memory>
#include <utility>

class CToolPanelDlg;

// What `GetCurrentUserInfoForBrannock` handed over.
struct BrannockUser {
    CString fileName;
    CString password;
    int value = 0;
};

class CBrannockApp : public CWinApp {
public:
    CBrannockApp();
    ~CBrannockApp() override;

    // Takes the module folder and makes the catalogue.
    BOOL InitInstance() override;
    // Destroys a panel that is still there.
    int ExitInstance() override;

    const CString& ModuleFolder() const { return m_moduleFolder; }
    toolpanel::ToolCatalogue& Catalogue() { return *m_catalogue; }

    void SetHost(HWND window, UINT message) EXCLUDES(m_lock);
    // Before SetHost these go to window 0 with message 0 and reach nobody.
    void PostToHost(WPARAM code, LPARAM value) const EXCLUDES(m_lock);
    LRESULT SendToHost(WPARAM code, LPARAM value) const EXCLUDES(m_lock);

    void SetUser(const BrannockUser& user) EXCLUDES(m_lock);
    BrannockUser User() const EXCLUDES(m_lock);
    CString UserFileName() const EXCLUDES(m_lock);
    void SetInstalledGames(const CString& text) EXCLUDES(m_lock);
    CString InstalledGames() const EXCLUDES(m_lock);

    // Keeps a copy of a list text the host is about to be told of and
    // returns its bytes, valid until the matching `ReleaseListText`. UI
    // thread.
    const char* KeepListText(const CString& text) EXCLUDES(m_lock);
    // Lets the oldest kept list text go.
    void ReleaseListText() EXCLUDES(m_lock);

    // The service addresses as Ruvivoduvi gives them now.
    static toolpanel::ToolServiceAddresses ServiceAddresses();

    // Set by the first start-up load: the command line's start-up actions
    // run once in the process.
    std::atomic<bool> m_startupActionsTaken { false };
    // 1 while the tool update dialog shows.
    std::atomic<bool> m_upgradeDialogBusy { false };
    // Null until `ShowBrannockWnd` made the panel.
    CToolPanelDlg* m_panel = nullptr;

private:
    std::pair<HWND, UINT> HostTarget() const EXCLUDES(m_lock);

    CString m_moduleFolder;
    std::unique_ptr<toolpanel::ToolCatalogue> m_catalogue;

    mutable platform::Lock m_lock;
    HWND m_hostWindow GUARDED_BY(m_lock) = nullptr;
    UINT m_hostMessage GUARDED_BY(m_lock) = 0;
    BrannockUser m_user GUARDED_BY(m_lock);
    CString m_installedGames GUARDED_BY(m_lock);
    // Oldest first; each element keeps its place as others are added.
    std::deque<CString> m_listTexts GUARDED_BY(m_lock);
};

// The library's application; it exists from the library's load to its
// unload, so any of the library's threads may call this.
CBrannockApp& Brannock();
