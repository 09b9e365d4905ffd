#pragma once

// The host interfaces a browser control asks its site for: the UI handler
// (context menus, host flags, accelerators, the page's external object) and
// the command target (script-error and message filters), with their
// structures and constants. Hosts implement them; the control calls them on
// its own thread.

#include "platform/browser/ComTypes.h"
#include "platform/window/core/Messaging.h"

extern const IID IID_IDocHostUIHandler;
extern const IID IID_IOleCommandTarget;
extern const GUID CGID_DocHostCommandHandler;

constexpr DWORD DOCHOSTUIFLAG_DIALOG = 0x1;
constexpr DWORD DOCHOSTUIFLAG_DISABLE_HELP_MENU = 0x2;
constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x4;
constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;
constexpr DWORD DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE = 0x4000;
constexpr DWORD DOCHOSTUIFLAG_THEME = 0x40000;

constexpr DWORD DOCHOSTUIDBLCLK_DEFAULT = 0;

struct DOCHOSTUIINFO {
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR* pchHostCss;
    OLECHAR* pchHostNS;
};

constexpr DWORD CONTEXT_MENU_DEFAULT = 0;

// Only the pieces of the in-place and drop interfaces that the handler's
// signatures name; nothing here calls them.
struct IOleInPlaceActiveObject;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;
struct IDropTarget;
struct IDataObject;
struct IOleCommandTarget;

struct IDocHostUIHandler : IUnknown {
    virtual HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) = 0;
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info) = 0;
    virtual HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document)
        = 0;
    virtual HRESULT HideUI() = 0;
    virtual HRESULT UpdateUI() = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) = 0;
    virtual HRESULT TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId) = 0;
    virtual HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) = 0;
    virtual HRESULT GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) = 0;
    virtual HRESULT GetExternal(IDispatch** external) = 0;
    virtual HRESULT TranslateUrl(DWORD translate, LPOLESTR url, LPOLESTR* translated) = 0;
    virtual HRESULT FilterDataObject(IDataObject* object, IDataObject** replacement) = 0;

protected:
    ~IDocHostUIHandler() = default;
};

constexpr DWORD OLECMDID_SHOWSCRIPTERROR = 40;
constexpr DWORD OLECMDID_SHOWMESSAGE = 41;
constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf;
};
struct OLECMDTEXT {
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    OLECHAR rgwz[1];
};

struct IOleCommandTarget : IUnknown {
    virtual HRESULT QueryStatus(const GUID* commandGroup, ULONG count, OLECMD* commands, OLECMDTEXT* text) = 0;
    virtual HRESULT Exec(const GUID* commandGroup, DWORD commandId, DWORD option, VARIANT* input, VARIANT* output) = 0;

protected:
    ~IOleCommandTarget() = default;
};
