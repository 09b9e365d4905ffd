#pragma once

// The framework's window object.
//
// A `CWnd` is bound to its HWND process-wide: FromHandle and
// FromHandlePermanent work on any thread, so workers reach a panel's
// members through its handle. Its procedure runs on the window's own thread
// (as every window procedure does) inside the module state of the module
// that made the object, so resource lookups of its handlers find that
// module's resources.
//
// Messages go to WindowProc, which looks the message up in the class's
// message map (MessageMap.h); a message without an entry, or a handler that
// calls Default(), gets the default processing: the procedure the window
// had before the object took it over (for a subclassed control, the
// control's own), else DefWindowProc.
//
// WM_COMMAND and WM_NOTIFY from a child go first to the child's object
// (OnChildNotify), then to the parent's map; WM_DRAWITEM and WM_CTLCOLOR*
// reach the child's object through the parent's default OnDrawItem and
// OnCtlColor. WM_NCDESTROY unbinds the object and then calls PostNcDestroy,
// which a class that deletes itself overrides.
//
// Not thread-safe beyond the handle calls: the members that change the
// window act through the window system, whose rules apply (DestroyWindow
// only on the owner thread; SendMessage across threads blocks).

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/core/CRect.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Timers.h"
#include "platform/window/core/Window.h"

class CDC;
class CMenu;
namespace platform::framework {
struct EventSinkMap;
}
class COleControlContainer;
class COleControlSite;
class CFont;
class CRgn;

class CWnd {
public:
    CWnd();
    // Destroys a window the object still owns (on the owner thread).
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The bound object of `window`, else a temporary wrapper that belongs
    // to the calling thread and lives while the window does; null for null.
    static CWnd* FromHandle(HWND window);
    // The bound object only; null for a window without one.
    static CWnd* FromHandlePermanent(HWND window);

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // A null class means the framework's default class (CS_DBLCLKS,
    // CS_HREDRAW, CS_VREDRAW, arrow cursor, no background brush). `idOrMenu`
    // is a child's control id. FALSE when the window was not made.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
        int height, HWND parent, UINT_PTR idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
        UINT id, LPVOID param = nullptr);
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    // Takes over an existing window: PreSubclassWindow, then the object's
    // procedure replaces the window's, which stays its default processing.
    // FALSE when the window is invalid or already has an object.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window its old procedure back and unbinds the object.
    HWND UnsubclassWindow();
    // Binds without taking over the procedure (FromHandle then finds it).
    BOOL Attach(HWND window);
    HWND Detach();

    virtual BOOL PreTranslateMessage(MSG* message);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Geometry and show state.
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // `insertAfter` may be one of the places below.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // Centres on the owner (or parent), else on the work area.
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    int SetWindowRgn(HRGN region, BOOL redraw);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr, UINT flags = 0x0001 | 0x0100 | 0x0080);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Timers, focus and capture.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // Tree.
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    // The window's system menu as a temporary wrapper; null without one.
    CMenu* GetSystemMenu(BOOL revert) const;
    int GetDlgCtrlID() const;

    // Styles.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes then adds bits; with `flags` also SetWindowPos(flags |
    // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE). TRUE when
    // the style changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // Text and font (GBK).
    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR text, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // The last message this thread's framework procedure received, and the
    // default processing of it.
    static const MSG* GetCurrentMessage();
    LRESULT Default();

    HWND m_hWnd = nullptr;

    // Stand for HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // For the framework's procedure and pre-translation walk.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The events of hosted controls that the class takes (an event-sink
    // map, EventSinkMap.h); CWnd takes none.
    virtual const platform::framework::EventSinkMap* GetEventSinkMap() const;
    // The site of a browser control made as a child of this window
    // (OleControlSite.h); null, as here, lets the module's manager make it.
    virtual COleControlSite* CreateControlSite(COleControlContainer* container);
    platform::resources::ModuleState* ModuleState() const { return m_moduleState; }

protected:
    // A place in the z-order, never a window.
    explicit CWnd(HWND place);

    static const platform::framework::MessageMap* GetThisMessageMap();
    virtual const platform::framework::MessageMap* GetMessageMap() const;
    static const platform::framework::EventSinkMap* GetThisEventSinkMap();

    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The map lookup; FALSE when nothing handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The command entries of the map for control or menu `id`.
    virtual BOOL OnCmdMsg(UINT id, int code);
    // A message the parent passes on to this child's object; TRUE when
    // handled (then `result`, when given, holds the answer).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Looks the reflected message up in this object's map.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Default handlers of the base map: the child's object gets the
    // message first.
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);

private:
    static LRESULT FrameworkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND window);
    void Unbind();

    WNDPROC m_superProcedure = nullptr;
    platform::resources::ModuleState* m_moduleState = nullptr;
};

#include "platform/framework/core/MessageMapEntries.h"
