/*
 * Holds the library's one application object and the values the host sets over the process's life.
 * `InitInstance` makes the catalogue, connects it to the registry and gives it a fetcher that
 * reads the current service addresses. Host target, user, installed games and kept list texts are
 * read and written under `m_lock`; posts and sends copy the target first and call the host without
 * the lock.
 */
#include "toolpanel/panel/BrannockApp.h"

#include "net/helpers/AppFolder.h"
#include "toolpanel/ToolRegistry.h"
#include "toolpanel/panel/RuvivoduviImports.h"
#include "toolpanel/panel/ToolPanelDlg.h"

namespace {

// Set by the constructor and cleared by the destructor; `Brannock` reads it.
CBrannockApp* s_application = nullptr;

} // namespace

CBrannockApp::CBrannockApp()
    : CWinApp("Brannock")
{
    s_application = this;
}

CBrannockApp::~CBrannockApp()
{
    s_application = nullptr;
}

BOOL CBrannockApp::InitInstance()
{
    m_moduleFolder = GetAppFolder();
    m_catalogue = std::make_unique<toolpanel::ToolCatalogue>(m_moduleFolder);
    toolpanel::ConnectToSystemRegistry(*m_catalogue);
    toolpanel::ToolCatalogue& catalogue = *m_catalogue;
    // The lambda keeps a reference to the catalogue that `m_catalogue` owns, and
    // `ServiceAddresses` is called on each fetch, so the addresses in force are used.
    m_catalogue->SetEntryFetcher(
        [&catalogue](int32_t id) { return toolpanel::FetchEntryFromServer(catalogue, ServiceAddresses(), id); });
    return CWinApp::InitInstance();
}

int CBrannockApp::ExitInstance()
{
    if (m_panel != nullptr) {
        // The window is destroyed before the object is deleted.
        m_panel->DestroyWindow();
        delete m_panel;
        m_panel = nullptr;
    }
    return CWinApp::ExitInstance();
}

toolpanel::ToolServiceAddresses CBrannockApp::ServiceAddresses()
{
    toolpanel::ToolServiceAddresses addresses;
    addresses.entryBase = g_szToolInfoFileUrl;
    addresses.entryName = g_szToolInfoTxtNameUrl;
    addresses.toolUse = CString("http://") + g_szToolUseDataSubmitDomainName + g_szToolUseDataSubmitUrl;
    return addresses;
}

void CBrannockApp::SetHost(HWND window, UINT message)
{
    platform::LockGuard guard(m_lock);
    m_hostWindow = window;
    m_hostMessage = message;
}

std::pair<HWND, UINT> CBrannockApp::HostTarget() const
{
    platform::LockGuard guard(m_lock);
    return { m_hostWindow, m_hostMessage };
}

void CBrannockApp::PostToHost(WPARAM code, LPARAM value) const
{
    // The target is copied under the lock and the post is made after it is released.
    const auto [window, message] = HostTarget();
    ::PostMessage(window, message, code, value);
}

// No lock is held while the host handles it.
LRESULT CBrannockApp::SendToHost(WPARAM code, LPARAM value) const
{
    const auto [window, message] = HostTarget();
    return ::SendMessage(window, message, code, value);
}

void CBrannockApp::SetUser(const BrannockUser& user)
{
    platform::LockGuard guard(m_lock);
    m_user = user;
}

BrannockUser CBrannockApp::User() const
{
    platform::LockGuard guard(m_lock);
    return m_user;
}

CString CBrannockApp::UserFileName() const
{
    platform::LockGuard guard(m_lock);
    return m_user.fileName;
}

void CBrannockApp::SetInstalledGames(const CString& text)
{
    platform::LockGuard guard(m_lock);
    m_installedGames = text;
}

CString CBrannockApp::InstalledGames() const
{
    platform::LockGuard guard(m_lock);
    return m_installedGames;
}

// A deque keeps existing elements in place when it grows, so earlier pointers stay valid. Releases
// go oldest first, so the host must let texts go in the order they were kept.
const char* CBrannockApp::KeepListText(const CString& text)
{
    platform::LockGuard guard(m_lock);
    // An own buffer, not one shared with the caller's string.
    m_listTexts.emplace_back(text.GetString(), text.GetLength());
    return m_listTexts.back().GetString();
}

void CBrannockApp::ReleaseListText()
{
    platform::LockGuard guard(m_lock);
    // A release with nothing kept does nothing.
    if (!m_listTexts.empty())
        m_listTexts.pop_front();
}

// Valid only while the application object exists, between its construction and destruction.
CBrannockApp& Brannock()
{
    return *s_application;
}
