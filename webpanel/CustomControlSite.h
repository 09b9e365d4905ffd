#pragma once

// The browser host site of the browser panel (and of the exit
// advertisement): the framework's control site with the browser's host
// interfaces added, so that pages get no context menu, a flat border, no
// script-error dialogs and no "ActiveX" warnings, and find the page-script
// object as window.external. `CWendlowOccManager` makes it the site of every
// control. On the user-interface thread.

#include "platform/browser/DocHostInterfaces.h"
#include "platform/framework/browser/OleControlSite.h"

class CCustomControlSite : public COleControlSite {
public:
    explicit CCustomControlSite(COleControlContainer* container);

    // The object GetExternal hands out (null: none).
    static void SetExternalDispatch(IDispatch* object);
    // 1: pages keep their scroll bars; 0: the browser shows none.
    static int s_nScrollBarOption;

protected:
    BEGIN_INTERFACE_PART(DocHostUIHandler, IDocHostUIHandler)
        HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) override;
        HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
        HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
            IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
        HRESULT HideUI() override;
        HRESULT UpdateUI() override;
        HRESULT EnableModeless(BOOL enable) override;
        HRESULT OnDocWindowActivate(BOOL activate) override;
        HRESULT OnFrameWindowActivate(BOOL activate) override;
        HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
        HRESULT TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId) override;
        HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
        HRESULT GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override;
        HRESULT GetExternal(IDispatch** external) override;
        HRESULT TranslateUrl(DWORD translate, LPOLESTR url, LPOLESTR* translated) override;
        HRESULT FilterDataObject(IDataObject* object, IDataObject** replacement) override;
    END_INTERFACE_PART(DocHostUIHandler)

    BEGIN_INTERFACE_PART(OleCommandTarget, IOleCommandTarget)
        HRESULT QueryStatus(const GUID* commandGroup, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
        HRESULT Exec(const GUID* commandGroup, DWORD commandId, DWORD option, VARIANT* input, VARIANT* output) override;
    END_INTERFACE_PART(OleCommandTarget)

    DECLARE_INTERFACE_MAP()

private:
    static IDispatch* s_pExternalDispatch;
};

// Parthen's setter of the scroll-bar option (before any browser exists).
void SetSiteScrollBarOption(int option);

class CWendlowOccManager : public COccManager {
public:
    COleControlSite* CreateSite(COleControlContainer* container) override;
};
