#pragma once

// What the browser control's tests share: a recorder of the control's
// events, a host site whose answers a test chooses, a page-script object,
// and pumping the thread's queue until the control has done something.

#include "platform/browser/ComPtr.h"
#include "platform/browser/DocHostInterfaces.h"
#include "platform/browser/WebBrowserInterfaces.h"
#include "platform/window/core/Messaging.h"
#include "tests/support/process/Waiting.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using platform::browser::ComPtr;

// Runs the calling thread's queue until `done` holds or `limit` passes (the
// control's fetches are real loopback traffic). False on time-out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangGuard);
// Runs the queue for a short real time, for "nothing more happens" checks.
void PumpFor(std::chrono::milliseconds time);

// Reference counting and lookup of one interface set, for the test objects.
class TestObject {
public:
    ULONG AddReference() { return ++m_references; }
    ULONG ReleaseReference();
    virtual ~TestObject() = default;

private:
    std::atomic<ULONG> m_references { 1 };
};

// Records every event as one line: "BeforeNavigate2 <url>",
// "NewWindow2", "DocumentComplete <url>" (frames: "DocumentComplete
// frame <url>"), "CommandStateChange <command> <0|1>", "NavigateError
// <url> <status>" (frames: "NavigateError frame <url> <status>").
class EventRecorder final : public IDispatch, public TestObject {
public:
    static ComPtr<EventRecorder> Make();

    std::vector<std::string> events;
    // BeforeNavigate2 of an address this accepts is cancelled.
    std::function<bool(const std::string&)> cancelNavigation;
    // Handed back by NewWindow2 (with a reference for the control).
    ComPtr<IDispatch> newWindow;
    bool cancelNewWindow = false;
    // The top-level dispatch, to tell frames from the page.
    IDispatch* application = nullptr;

    bool Saw(const std::string& line) const;
    size_t Count(const std::string& prefix) const;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) override;
};

// The object pages reach as window.external: "GetToolState" (DISPID 1)
// answers `state`; each call is recorded as "GetToolState <id>".
class TestExternal final : public IDispatch, public TestObject {
public:
    static ComPtr<TestExternal> Make();

    int state = 4;
    std::vector<std::string> calls;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*, UINT*) override;
};

// A host site: records its calls as lines ("GetHostInfo", "ShowContextMenu",
// "TranslateAccelerator <key>", "GetExternal", "Exec 40 <messageText>",
// "Exec 41 <messageText>"; the text read through the document, its window
// and the window's event) and answers as the test set it.
class TestSite final : public IDocHostUIHandler, public IOleCommandTarget, public TestObject {
public:
    static ComPtr<TestSite> Make();
    IUnknown* Unknown() { return static_cast<IDocHostUIHandler*>(this); }

    DWORD hostFlags = DOCHOSTUIFLAG_NO3DBORDER;
    HRESULT contextMenuAnswer = S_OK;
    HRESULT acceleratorAnswer = S_FALSE;
    HRESULT execAnswer = S_OK;
    // Exec's answer in its out value: go on running the page's scripts.
    bool keepRunningScripts = true;
    ComPtr<IDispatch> external;
    std::vector<std::string> calls;

    bool Saw(const std::string& line) const;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*, IOleInPlaceUIWindow*) override { return S_OK; }
    HRESULT HideUI() override { return S_OK; }
    HRESULT UpdateUI() override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return E_NOTIMPL; }
    HRESULT OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(LPMSG message, const GUID*, DWORD) override;
    HRESULT GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
    HRESULT GetDropTarget(IDropTarget*, IDropTarget** replacement) override;
    HRESULT GetExternal(IDispatch** object) override;
    HRESULT TranslateUrl(DWORD, LPOLESTR, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }

    HRESULT QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return OLECMDERR_E_NOTSUPPORTED; }
    HRESULT Exec(const GUID* group, DWORD command, DWORD option, VARIANT* input, VARIANT* output) override;
};

// The text of a VARIANT argument, by reference or not (UTF-8).
std::string TextOf(const VARIANT& variant);

} // namespace testsupport
