#pragma once

// `CSkinHtmlDlg`, the skin's dialog that shows one web page: the
// framework's DHTML dialog with the borderless look of the skinned dialogs.
// No caption and no frame, an optional resize border (when the template has
// a sizing frame), the window region renewed at every size change, a band
// at the top that drags the window although the page covers it (except
// inside the kept rectangle), no context menu, no external drops unless
// allowed, and a reduced set of browser keys: Ctrl+N, Ctrl+F, Ctrl+P, F1
// and F5 never reach the page, Esc and Enter only when their swallow flags
// are off. Page scripts may reach the external object.
//
// Subclasses set the fields below and the URL and host flags before the
// window is created. UI-thread class; the map of subclassed browser windows
// is shared by the process's threads.

#include "platform/framework/browser/CDHtmlDialog.h"
#include "skin/controls/DialogCommon.h"

class CSkinHtmlDlg : public CDHtmlDialog, public CDialogCommon {
public:
    CSkinHtmlDlg(UINT templateId, CWnd* parent, LPCSTR pageUrl);
    ~CSkinHtmlDlg() override = default;

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL CanAccessExternal() override;
    HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) override;
    HRESULT TranslateAccelerator(LPMSG message, const GUID* commandGroup, DWORD commandId) override;

    // The procedure put on the browser window: a press in the drag band of
    // the page starts dragging the dialog.
    static LRESULT BrowserHostSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;

    BOOL OnNcActivate(BOOL active);
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSize(UINT type, int width, int height);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDblClk(UINT flags, CPoint point);

    // Height of the drag band at the top of the client area; 0: none.
    int m_nCaptionHeight = 0;
    BOOL m_bSwallowEsc = TRUE;
    BOOL m_bSwallowEnter = TRUE;
    // FALSE: files dropped on the page are not opened.
    BOOL m_bAllowDrop = FALSE;
    // A part of the drag band (client coordinates) that does not drag.
    RECT m_rcKept {};

private:
    // A press at the cursor, reported by the browser window, drags the
    // dialog when it lies in the band and outside the kept rectangle.
    void OnPagePress();
    void SubclassBrowserWindow();

    DECLARE_MESSAGE_MAP()
};
