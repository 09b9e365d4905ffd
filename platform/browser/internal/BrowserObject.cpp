/*
 * Carries out the browser control's navigation and host calls. A navigation asks the host through
 * BeforeNavigate2 and then starts a PageLoadJob. When the job is done, OnLoadDone updates the back
 * and forward lists, builds a new PageView and fires the error, frame and document events.
 * Requests the page makes while it runs (links, script navigation, reloads, new windows, scripts)
 * are queued and run later from kPageActionsMessage through RunPageActions. Any event handler may
 * release the control or destroy its window, so each method that calls out holds a local reference
 * and checks m_destroyed after each call before going on.
 */
#include "platform/browser/internal/BrowserObject.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/CodePage.h"
#include "platform/base/Utf.h"
#include "platform/browser/internal/page/PageUrl.h"
#include "platform/window/dialogs/MessageBox.h"
#include "platform/window/painting/Painting.h"
#include "platform/window/core/Window.h"

#include <algorithm>
#include <cctype>

const IID IID_IWebBrowser2 = { 0xD30C1661, 0xCDAF, 0x11D0, { 0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E } };
const IID DIID_DWebBrowserEvents2 = { 0x34A715A0, 0x6587, 0x11D0, { 0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D } };
const CLSID CLSID_WebBrowser = { 0x8856F961, 0x340A, 0x11D0, { 0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2 } };

namespace platform::browser {

const IID IID_BrowserObject = { 0x5E1D7A02, 0x7B01, 0x4C11, { 0x9A, 0x21, 0x54, 0x72, 0x61, 0x76, 0x69, 0x6B } };

namespace {

// NavigateError's status: the HTTP status of an answer, else the failure's
// code below HTTP.
LONG StatusOf(const FetchResult& result)
{
    // An HTTP 404 answer reports 404 and a timeout reports INET_E_CONNECTION_TIMEOUT; any status
    // not listed counts as a download failure.
    switch (result.status) {
    case FetchStatus::HttpError:
        return static_cast<LONG>(result.httpStatus);
    case FetchStatus::TimedOut:
        return INET_E_CONNECTION_TIMEOUT;
    case FetchStatus::NotAllowed:
        return INET_E_INVALID_URL;
    case FetchStatus::NotFound:
        return INET_E_RESOURCE_NOT_FOUND;
    default:
        return INET_E_DOWNLOAD_FAILURE;
    }
}

// A null or unconvertible value reads as 0, and a convertible one is coerced: a VT_BSTR of "4"
// gives 4.
LONG VariantLong(const VARIANT* variant)
{
    if (variant == nullptr)
        return 0;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, variant, 0, VT_I4)))
        return 0;
    return number.lVal;
}

bool IsEmptyArgument(const VARIANT* variant)
{
    // An empty string also counts as empty, so a host may pass "" for unused arguments.
    if (variant == nullptr || variant->vt == VT_EMPTY || variant->vt == VT_NULL)
        return true;
    return variant->vt == VT_BSTR && SysStringLen(variant->bstrVal) == 0;
}

} // namespace

BrowserObject::BrowserObject(HWND window)
    : m_window(window)
{
}

BrowserObject::~BrowserObject() = default;

HRESULT BrowserObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // IID_BrowserObject is answered only by these control objects, which lets OpenNewWindow tell a
    // control of this kind from any other dispatch.
    if (iid == IID_IWebBrowser2 || iid == IID_BrowserObject) {
        *object = static_cast<IWebBrowser2*>(this);
        AddRef();
        return S_OK;
    }
    return DispatchObject<IWebBrowser2>::QueryInterface(iid, object);
}

void BrowserObject::SetSite(IUnknown* site)
{
    m_site = ComPtr<IUnknown>(site);
    // Host flags are read again for each site and fall back to 0 when the site has no UI handler
    // or GetHostInfo fails; the page is then laid out again.
    m_hostFlags = 0;
    if (ComPtr<IDocHostUIHandler> handler = UiHandler()) {
        DOCHOSTUIINFO info {};
        info.cbSize = sizeof(info);
        if (handler->GetHostInfo(&info) == S_OK)
            m_hostFlags = info.dwFlags;
    }
    LayoutPage();
}

ComPtr<IDocHostUIHandler> BrowserObject::UiHandler() const
{
    return QueryAs<IDocHostUIHandler>(m_site.get(), IID_IDocHostUIHandler);
}

ComPtr<IOleCommandTarget> BrowserObject::CommandTarget() const
{
    return QueryAs<IOleCommandTarget>(m_site.get(), IID_IOleCommandTarget);
}

HRESULT BrowserObject::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers)
{
    if (m_destroyed)
        return E_FAIL;
    // Only a plain URL navigation is supported; a non-empty target, post data or headers refuse
    // the call before the host is asked.
    if (!IsEmptyArgument(targetFrame) || !IsEmptyArgument(postData) || !IsEmptyArgument(headers))
        return E_INVALIDARG;
    const std::string address = BstrToUtf8(url);
    if (address.empty())
        return E_INVALIDARG;
    ComPtr<BrowserObject> keep(this);
    // If the host cancels, or a handler destroyed the window, the call returns S_OK with nothing
    // started. The flags reach only the event.
    if (FireBeforeNavigate2(address, VariantLong(flags)) || m_destroyed)
        return S_OK;
    // The host was already asked, so Start does not ask again.
    return Start(address, HistoryStep::New, false);
}

HRESULT BrowserObject::GoBack()
{
    if (m_back.empty() || m_destroyed)
        return E_FAIL;
    // History moves only when the load finishes, in UpdateHistory; until then the lists are
    // unchanged.
    return Start(m_back.back(), HistoryStep::Back, true);
}

HRESULT BrowserObject::GoForward()
{
    if (m_forward.empty() || m_destroyed)
        return E_FAIL;
    return Start(m_forward.back(), HistoryStep::Forward, true);
}

HRESULT BrowserObject::Refresh()
{
    // With no page yet this does nothing, and a reload never fires BeforeNavigate2.
    if (m_current.empty() || m_destroyed)
        return S_OK;
    return Start(m_current, HistoryStep::Reload, false);
}

HRESULT BrowserObject::Refresh2(VARIANT* level)
{
    // Nothing is cached, so every level fetches everything again.
    const LONG value = VariantLong(level);
    // Levels 0, 1 and 3 are accepted, and a missing level reads as 0.
    if (value != REFRESH_NORMAL && value != REFRESH_COMPLETELY && value != 1)
        return E_INVALIDARG;
    return Refresh();
}

HRESULT BrowserObject::Stop()
{
    // Once the job is dropped, OnLoadDone accepts no job id, so that load's result is never shown.
    m_job.reset();
    return S_OK;
}

HRESULT BrowserObject::Start(const std::string& url, HistoryStep step, bool askHost)
{
    ComPtr<BrowserObject> keep(this);
    // Back and forward ask the host here, and a cancel leaves any current load running.
    if (askHost && (FireBeforeNavigate2(url, 0) || m_destroyed))
        return S_OK;
    // The old job is dropped first so that only the newest id is ever matched; ids count up from
    // 1.
    m_job.reset();
    m_jobStep = step;
    m_job = std::make_unique<PageLoadJob>(m_window, kLoadDoneMessage, m_nextJob++, url, FetchTimeout());
    return S_OK;
}

void BrowserObject::OnLoadDone(std::uint64_t id)
{
    // Messages from stopped or replaced jobs carry an old id and are ignored.
    if (!m_job || m_job->Id() != id)
        return;
    ComPtr<BrowserObject> keep(this);
    // The job is taken out of m_job so that get_Busy reads false while the events below run.
    std::unique_ptr<PageLoadJob> job = std::move(m_job);
    PageLoad& load = job->Result();
    const std::string url = job->Url();
    const HistoryStep step = m_jobStep;
    if (load.page.status != FetchStatus::Ok) {
        // A failed main page reports the control itself with no target frame. A cancel keeps the
        // old page and history; otherwise the error page is shown under the requested URL.
        const bool cancel = FireNavigateError(this, url, "", StatusOf(load.page));
        if (m_destroyed || cancel)
            return;
        UpdateHistory(step, url);
        Show(load, url, true);
        return;
    }
    // What the page's resources did, taken before the page owns them.
    std::vector<std::pair<std::string, LONG>> failures;
    std::vector<std::string> loadedFrames;
    // Copied because Show hands the source over to the new view.
    const std::vector<std::string> frames = load.source.frames;
    for (const FetchResult& resource : load.resources) {
        const bool frame = std::find(frames.begin(), frames.end(), resource.url) != frames.end();
        if (resource.status != FetchStatus::Ok)
            failures.emplace_back(resource.url, StatusOf(resource));
        else if (frame)
            loadedFrames.push_back(resource.url);
    }
    const std::string finalUrl = load.page.finalUrl;
    // History records the requested URL, while the view and DocumentComplete use the URL the fetch
    // ended at.
    UpdateHistory(step, url);
    Show(load, finalUrl, false);
    if (m_destroyed)
        return;
    // Events follow in this order: NavigateError for each failed resource, DocumentComplete for
    // each loaded frame, then DocumentComplete for the control. With frames {a.html}, a.html
    // loaded and img.png not found, the events are NavigateError(control, img.png, "",
    // INET_E_RESOURCE_NOT_FOUND), DocumentComplete(frame, a.html), DocumentComplete(control,
    // finalUrl).
    for (const auto& [failed, status] : failures) {
        const bool frame = std::find(frames.begin(), frames.end(), failed) != frames.end();
        // A failed frame is reported through a new frame object and names itself as the target;
        // any other resource reports the control with no target.
        FireNavigateError(frame ? MakeFrameObject().get() : this, failed, frame ? failed : "", status);
        if (m_destroyed)
            return;
    }
    for (const std::string& frame : loadedFrames) {
        FireDocumentComplete(MakeFrameObject().get(), frame);
        if (m_destroyed)
            return;
    }
    FireDocumentComplete(this, finalUrl);
}

void BrowserObject::UpdateHistory(HistoryStep step, const std::string& url)
{
    // With back {A} and current B, going back to A leaves back {}, forward {B} and current A; a
    // new navigation would then clear forward.
    switch (step) {
    case HistoryStep::New:
        if (!m_current.empty())
            m_back.push_back(m_current);
        m_forward.clear();
        break;
    case HistoryStep::Back:
        if (!m_back.empty())
            m_back.pop_back();
        m_forward.push_back(m_current);
        break;
    case HistoryStep::Forward:
        if (!m_forward.empty())
            m_forward.pop_back();
        m_back.push_back(m_current);
        break;
    case HistoryStep::Reload:
        break;
    }
    m_current = url;
    FireCommandStates();
}

void BrowserObject::FireCommandStates()
{
    const bool back = !m_back.empty();
    const bool forward = !m_forward.empty();
    // An event fires only when a state changes, forward before back; both shown states start
    // false, so the first back entry fires CSC_NAVIGATEBACK once.
    if (forward != m_forwardShown) {
        m_forwardShown = forward;
        FireCommandStateChange(CSC_NAVIGATEFORWARD, forward);
        if (m_destroyed)
            return;
    }
    if (back != m_backShown) {
        m_backShown = back;
        FireCommandStateChange(CSC_NAVIGATEBACK, back);
    }
}

void BrowserObject::Show(PageLoad& load, const std::string& url, bool failed)
{
    PageResources resources;
    // The resources move into the new view, which leaves load.resources empty.
    for (FetchResult& resource : load.resources)
        resources.Add(std::move(resource));
    load.resources.clear();
    // Actions still queued for the old page are dropped, and the new page starts at the top.
    m_actions.clear();
    m_scrollY = 0;
    m_view = std::make_unique<PageView>(*this, url, std::move(resources));
    if (failed)
        m_view->Load(ParsePage(ErrorPageHtml(url), url));
    else
        m_view->Load(load.source);
    // Loading may run the page's scripts, and their handlers can destroy the window.
    if (m_destroyed)
        return;
    LayoutPage();
    InvalidateRect(m_page, nullptr, TRUE);
    // Actions the page queued while loading run later from a posted message, not here.
    if (!m_actions.empty())
        PostMessage(m_window, kPageActionsMessage, 0, 0);
}

void BrowserObject::Queue(PageAction action)
{
    // One message serves a whole batch because it is posted only when the list turns non-empty.
    if (m_actions.empty())
        PostMessage(m_window, kPageActionsMessage, 0, 0);
    m_actions.push_back(std::move(action));
}

void BrowserObject::RunPageActions()
{
    ComPtr<BrowserObject> keep(this);
    // The list is moved out so that actions queued while these run start a fresh list with their
    // own message.
    std::vector<PageAction> actions = std::move(m_actions);
    m_actions.clear();
    for (PageAction& action : actions) {
        if (m_destroyed)
            return;
        switch (action.kind) {
        case PageAction::Kind::Navigate: {
            Bstr url(platform::utf::DecodeUtf8(action.text));
            // The call goes through Navigate, so the host sees BeforeNavigate2 and may cancel.
            Navigate(url.get(), nullptr, nullptr, nullptr, nullptr);
            break;
        }
        case PageAction::Kind::Reload:
            Refresh();
            break;
        case PageAction::Kind::NewWindow:
            OpenNewWindow(action.text);
            break;
        case PageAction::Kind::Script:
            if (m_view)
                m_view->RunScript(action.text);
            break;
        }
    }
}

void BrowserObject::OpenNewWindow(const std::string& url)
{
    ComPtr<BrowserObject> keep(this);
    ComPtr<IDispatch> window;
    // Nothing opens when the host cancels, hands back no window, or has destroyed the control.
    if (FireNewWindow2(window) || m_destroyed || !window)
        return;
    // Only another control of this kind can receive the page's window; any other dispatch is
    // dropped.
    ComPtr<IWebBrowser2> target = QueryAs<IWebBrowser2>(window.get(), IID_BrowserObject);
    if (!target)
        return;
    Bstr address(platform::utf::DecodeUtf8(url));
    target->Navigate(address.get(), nullptr, nullptr, nullptr, nullptr);
}

HRESULT BrowserObject::get_Application(IDispatch** application)
{
    if (application == nullptr)
        return E_POINTER;
    *application = static_cast<IWebBrowser2*>(this);
    AddRef();
    return S_OK;
}

HRESULT BrowserObject::get_Document(IDispatch** document)
{
    if (document == nullptr)
        return E_POINTER;
    *document = nullptr;
    // With no page shown yet, the call returns S_FALSE and a null document.
    if (!m_view)
        return S_FALSE;
    *document = MakeDocumentObject(m_view->PageTitle(), "").release();
    return S_OK;
}

HRESULT BrowserObject::get_LocationURL(BSTR* url)
{
    if (url == nullptr)
        return E_POINTER;
    *url = Utf8ToBstr(m_current);
    return S_OK;
}

HRESULT BrowserObject::get_LocationName(BSTR* title)
{
    if (title == nullptr)
        return E_POINTER;
    *title = Utf8ToBstr(m_view ? m_view->PageTitle() : std::string());
    return S_OK;
}

HRESULT BrowserObject::get_Busy(VARIANT_BOOL* busy)
{
    if (busy == nullptr)
        return E_POINTER;
    *busy = m_job ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT BrowserObject::get_Silent(VARIANT_BOOL* silent)
{
    if (silent == nullptr)
        return E_POINTER;
    *silent = m_silent;
    return S_OK;
}

HRESULT BrowserObject::put_Silent(VARIANT_BOOL silent)
{
    m_silent = silent != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT BrowserObject::get_RegisterAsBrowser(VARIANT_BOOL* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = m_registerAsBrowser;
    return S_OK;
}

HRESULT BrowserObject::put_RegisterAsBrowser(VARIANT_BOOL value)
{
    m_registerAsBrowser = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT BrowserObject::get_RegisterAsDropTarget(VARIANT_BOOL* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = m_registerAsDropTarget;
    return S_OK;
}

HRESULT BrowserObject::put_RegisterAsDropTarget(VARIANT_BOOL value)
{
    m_registerAsDropTarget = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT BrowserObject::get_HWND(LONG_PTR* window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(m_window));
    return S_OK;
}

// --- what the page asks for ---

void BrowserObject::OnFollowLink(const std::string& url, const std::string& target)
{
    std::string lowerTarget = platform::AsciiLowered(target);
    // The prefix match is case-sensitive; the 11 characters of "javascript:" are dropped and the
    // rest runs later as script.
    if (url.rfind("javascript:", 0) == 0) {
        Queue({ PageAction::Kind::Script, url.substr(11) });
        return;
    }
    // Targets are compared case-insensitively. Empty, _self, _top and _parent stay in this
    // control, and any other name, such as "_BLANK", asks for a new window.
    const bool newWindow = !lowerTarget.empty() && lowerTarget != "_self" && lowerTarget != "_top" && lowerTarget != "_parent";
    Queue({ newWindow ? PageAction::Kind::NewWindow : PageAction::Kind::Navigate, url });
}

void BrowserObject::OnScriptNavigate(const std::string& url)
{
    Queue({ PageAction::Kind::Navigate, url });
}

void BrowserObject::OnScriptReload()
{
    Queue({ PageAction::Kind::Reload, {} });
}

void BrowserObject::OnScriptOpenWindow(const std::string& url)
{
    Queue({ PageAction::Kind::NewWindow, url });
}

bool BrowserObject::ExecForPage(DWORD command, const std::string& text, bool& keepRunning)
{
    // keepRunning stays true unless the host returns a VT_BOOL. The method returns false when
    // there is no command target or Exec does not return S_OK.
    keepRunning = true;
    ComPtr<IOleCommandTarget> target = CommandTarget();
    if (!target)
        return false;
    ComPtr<IHTMLDocument2> document = MakeDocumentObject(m_view ? m_view->PageTitle() : std::string(), text);
    Variant input;
    input.get()->vt = VT_UNKNOWN;
    input.get()->punkVal = document.get();
    // The variant gets a reference of its own besides the one document holds.
    document->AddRef();
    Variant output;
    const HRESULT result = target->Exec(&CGID_DocHostCommandHandler, command, OLECMDEXECOPT_DODEFAULT, input.get(), output.get());
    if (result != S_OK)
        return false;
    if (output.value().vt == VT_BOOL)
        keepRunning = output.value().boolVal != 0;
    return true;
}

void BrowserObject::OnScriptAlert(const std::string& text)
{
    ComPtr<BrowserObject> keep(this);
    bool keepRunning = true;
    // The message box shows only when the host did not handle the message, the control is not
    // silent and the window still exists.
    if (ExecForPage(OLECMDID_SHOWMESSAGE, text, keepRunning) || m_silent || m_destroyed)
        return;
    // The box is owned by the top-level window, and the text is converted to the GBK code page for
    // the ANSI call.
    MessageBox(GetAncestor(m_window, GA_ROOT), Utf8ToGbk(text).c_str(), GBK("来自网页的消息"), MB_OK | MB_ICONWARNING);
}

bool BrowserObject::OnScriptError(const ScriptError& error)
{
    ComPtr<BrowserObject> keep(this);
    std::string text = error.message;
    if (error.line > 0)
        text += " (line " + std::to_string(error.line) + ")";
    bool keepRunning = true;
    if (ExecForPage(OLECMDID_SHOWSCRIPTERROR, text, keepRunning) || m_silent || m_destroyed)
        return keepRunning && !m_destroyed;
    MessageBox(GetAncestor(m_window, GA_ROOT), Utf8ToGbk(text).c_str(), GBK("网页上有错误"), MB_OK | MB_ICONERROR);
    return !m_destroyed;
}

IDispatch* BrowserObject::PageExternal()
{
    ComPtr<IDocHostUIHandler> handler = UiHandler();
    if (!handler)
        return nullptr;
    IDispatch* external = nullptr;
    if (handler->GetExternal(&external) != S_OK) {
        // Anything returned along with a failure is released; on success the caller owns the
        // reference.
        if (external != nullptr)
            external->Release();
        return nullptr;
    }
    return external;
}

void BrowserObject::OnPageCursor(const std::string& cursor)
{
    // Only the exact "pointer" cursor counts as being over a link.
    m_overLink = cursor == "pointer";
}

} // namespace platform::browser
