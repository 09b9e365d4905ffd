/*
 * Builds the entries of a message map, each as a small function that unpacks wParam and lParam in
 * the shape one family of handlers expects, calls the member on the window object cast to the
 * handler's own class, and returns the LRESULT the window system wants. The requires clause on
 * each thunk rejects a handler whose signature differs from that shape, so a mismatched ON_* entry
 * fails to compile. The ON_* macros expand inside BEGIN_MESSAGE_MAP, where ThisClass names the
 * class, and each ends in a comma so that it forms one element of the entries array.
 */
#pragma once

// The entry makers of the message maps (see MessageMap.h): one thunk per
// handler shape, and the ON_* macros that pick it. Included by CWnd.h once
// CWnd is complete.

#include "platform/framework/core/CRect.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/WindowPlacement.h"

namespace platform::framework {

// Handlers with no result answer 0.
template <auto H>
    requires HandlerWithSignature<H, void()>
LRESULT CallPlain(CWnd& w, UINT, WPARAM, LPARAM)
{
    (TargetOf<H>(w).*H)();
    return 0;
}

// wParam carries the key-state flags and lParam packs the x and y coordinates, which CPoint
// splits.
template <auto H>
    requires HandlerWithSignature<H, void(UINT, CPoint)>
LRESULT CallMouse(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(static_cast<UINT>(wParam), CPoint(lParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, BOOL(UINT, short, CPoint)>
LRESULT CallMouseWheel(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    // The high word is the signed wheel delta, so the short cast keeps its sign: a high word of
    // 0xFF88 becomes -120.
    return (TargetOf<H>(w).*H)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
}

template <auto H>
    requires HandlerWithSignature<H, BOOL(CDC*)>
LRESULT CallEraseBackground(CWnd& w, UINT, WPARAM wParam, LPARAM)
{
    // A nonzero result tells the window system the background was erased.
    return (TargetOf<H>(w).*H)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
}

// The width and height are unsigned words: an lParam of 0x00C80140 gives width 320 and height 200.
template <auto H>
    requires HandlerWithSignature<H, void(UINT, int, int)>
LRESULT CallSize(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}

// GET_X_LPARAM sign-extends, so a low word of 0xFFF6 becomes x = -10 for a window placed left of
// its parent's origin.
template <auto H>
    requires HandlerWithSignature<H, void(int, int)>
LRESULT CallMove(CWnd& w, UINT, WPARAM, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT_PTR)>
LRESULT CallTimer(CWnd& w, UINT, WPARAM wParam, LPARAM)
{
    (TargetOf<H>(w).*H)(static_cast<UINT_PTR>(wParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, BOOL(CWnd*, UINT, UINT)>
LRESULT CallSetCursor(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    // lParam's low word is the hit-test code and its high word the mouse message that caused the
    // request.
    return (TargetOf<H>(w).*H)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
}

template <auto H>
    requires HandlerWithSignature<H, LRESULT(CPoint)>
LRESULT CallHitTest(CWnd& w, UINT, WPARAM, LPARAM lParam)
{
    return (TargetOf<H>(w).*H)(CPoint(lParam));
}

template <auto H>
    requires HandlerWithSignature<H, HBRUSH(CDC*, CWnd*, UINT)>
LRESULT CallCtlColor(CWnd& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The WM_CTLCOLOR* messages run in the same order as the CTLCOLOR_* values, so subtracting
    // WM_CTLCOLORMSGBOX gives the kind: WM_CTLCOLORSTATIC becomes CTLCOLOR_STATIC (6). The brush
    // handle is the answer.
    return reinterpret_cast<LRESULT>((TargetOf<H>(w).*H)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
        CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
}

template <auto H>
    requires HandlerWithSignature<H, HBRUSH(CDC*, UINT)>
LRESULT CallCtlColorReflect(CWnd& w, UINT message, WPARAM wParam, LPARAM)
{
    // The reflected number is kReflectBase plus the parent's message, so both are taken off:
    // kReflectBase + WM_CTLCOLORBTN gives CTLCOLOR_BTN (3).
    return reinterpret_cast<LRESULT>(
        (TargetOf<H>(w).*H)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - kReflectBase - WM_CTLCOLORMSGBOX));
}

template <auto H>
    requires HandlerWithSignature<H, void(int, LPDRAWITEMSTRUCT)>
LRESULT CallDrawItem(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // TRUE tells the sender the item was drawn.
    return TRUE;
}

template <auto H>
    requires HandlerWithSignature<H, BOOL(BOOL)>
LRESULT CallNcActivate(CWnd& w, UINT, WPARAM wParam, LPARAM)
{
    return (TargetOf<H>(w).*H)(wParam != 0);
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT, CWnd*, BOOL)>
LRESULT CallActivate(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(BOOL, NCCALCSIZE_PARAMS*)>
LRESULT CallNcCalcSize(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(wParam != 0, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    return 0;
}

// Handlers that take one pointer from lParam: MINMAXINFO*, WINDOWPOS*,
// HELPINFO*, CREATESTRUCT*.
template <auto H, typename Result, typename Pointer>
    requires HandlerWithSignature<H, Result(Pointer)>
LRESULT CallWithPointer(CWnd& w, UINT, WPARAM, LPARAM lParam)
{
    // Handlers without a result (OnGetMinMaxInfo, the WINDOWPOS handlers) answer 0; others pass
    // their value through, so OnCreate returning -1 answers -1 and the window is not made.
    if constexpr (std::is_void_v<Result>) {
        (TargetOf<H>(w).*H)(reinterpret_cast<Pointer>(lParam));
        return 0;
    } else {
        return static_cast<LRESULT>((TargetOf<H>(w).*H)(reinterpret_cast<Pointer>(lParam)));
    }
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT, UINT, UINT)>
LRESULT CallKey(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(CWnd*)>
LRESULT CallWithWindow(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(CWnd*)>
LRESULT CallWithWindowFromLParam(CWnd& w, UINT, WPARAM, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(BOOL, UINT)>
LRESULT CallShowWindow(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(wParam != 0, static_cast<UINT>(lParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT, LPARAM)>
LRESULT CallSysCommand(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    (TargetOf<H>(w).*H)(static_cast<UINT>(wParam), lParam);
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, HCURSOR()>
LRESULT CallQueryDragIcon(CWnd& w, UINT, WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>((TargetOf<H>(w).*H)());
}

// The scroll bar's class may be any window class of the caller's.
template <auto H>
LRESULT CallScroll(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    using Traits = MemberTraits<decltype(H)>;
    // No requires clause here: the lambda deduces Bar from the handler's third parameter and casts
    // the wrapper to it, so a handler of another shape fails at call(H). A window's standard
    // scroll bars send a null lParam.
    auto call = [&]<typename Bar>(void (Traits::ClassType::*)(UINT, UINT, Bar*)) {
        (TargetOf<H>(w).*H)(LOWORD(wParam), HIWORD(wParam),
            static_cast<Bar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
    };
    call(H);
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, LRESULT(WPARAM, LPARAM)>
LRESULT CallGeneric(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    // The handler's result goes back to the sender unchanged.
    return (TargetOf<H>(w).*H)(wParam, lParam);
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT)>
LRESULT CallCommandRange(CWnd& w, UINT, WPARAM wParam, LPARAM)
{
    (TargetOf<H>(w).*H)(LOWORD(wParam));
    return 0;
}

template <auto H>
    requires HandlerWithSignature<H, void(NMHDR*, LRESULT*)>
LRESULT CallNotify(CWnd& w, UINT, WPARAM, LPARAM lParam)
{
    // Starts at 0, so a handler that never sets the result answers 0.
    LRESULT result = 0;
    (TargetOf<H>(w).*H)(reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}

template <auto H>
    requires HandlerWithSignature<H, void(UINT, NMHDR*, LRESULT*)>
LRESULT CallNotifyRange(CWnd& w, UINT, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    (TargetOf<H>(w).*H)(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}

} // namespace platform::framework

// For an inherited handler, &ThisClass::OnPaint has the type of the class that declares it, so
// TargetOf casts the object to that base class before the call.
#define TRAVIK_ON(message, thunk, member) \
    ::platform::framework::MessageEntryFor(message, &::platform::framework::thunk<&ThisClass::member>),
#define TRAVIK_ON_POINTER(message, result, pointer, member)                                              \
    ::platform::framework::MessageEntryFor(message,                                              \
        &::platform::framework::CallWithPointer<&ThisClass::member, result, pointer>),

// WM_CREATE's handler gets the CREATESTRUCT and returns int; -1 stops the window being made.
#define ON_WM_CREATE() TRAVIK_ON_POINTER(WM_CREATE, int, LPCREATESTRUCT, OnCreate)
#define ON_WM_DESTROY() TRAVIK_ON(WM_DESTROY, CallPlain, OnDestroy)
#define ON_WM_CLOSE() TRAVIK_ON(WM_CLOSE, CallPlain, OnClose)
#define ON_WM_PAINT() TRAVIK_ON(WM_PAINT, CallPlain, OnPaint)
#define ON_WM_NCPAINT() TRAVIK_ON(WM_NCPAINT, CallPlain, OnNcPaint)
#define ON_WM_ERASEBKGND() TRAVIK_ON(WM_ERASEBKGND, CallEraseBackground, OnEraseBkgnd)
#define ON_WM_SIZE() TRAVIK_ON(WM_SIZE, CallSize, OnSize)
#define ON_WM_MOVE() TRAVIK_ON(WM_MOVE, CallMove, OnMove)
#define ON_WM_TIMER() TRAVIK_ON(WM_TIMER, CallTimer, OnTimer)
#define ON_WM_SETCURSOR() TRAVIK_ON(WM_SETCURSOR, CallSetCursor, OnSetCursor)
#define ON_WM_NCHITTEST() TRAVIK_ON(WM_NCHITTEST, CallHitTest, OnNcHitTest)
#define ON_WM_NCACTIVATE() TRAVIK_ON(WM_NCACTIVATE, CallNcActivate, OnNcActivate)
// OnActivate(state, other window, minimised).
#define ON_WM_ACTIVATE() TRAVIK_ON(WM_ACTIVATE, CallActivate, OnActivate)
#define ON_WM_NCCALCSIZE() TRAVIK_ON(WM_NCCALCSIZE, CallNcCalcSize, OnNcCalcSize)
#define ON_WM_GETMINMAXINFO() TRAVIK_ON_POINTER(WM_GETMINMAXINFO, void, MINMAXINFO*, OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGING() TRAVIK_ON_POINTER(WM_WINDOWPOSCHANGING, void, WINDOWPOS*, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() TRAVIK_ON_POINTER(WM_WINDOWPOSCHANGED, void, WINDOWPOS*, OnWindowPosChanged)
// WM_HELP goes to the handler named OnHelpInfo.
#define ON_WM_HELPINFO() TRAVIK_ON_POINTER(WM_HELP, BOOL, HELPINFO*, OnHelpInfo)
#define ON_WM_SHOWWINDOW() TRAVIK_ON(WM_SHOWWINDOW, CallShowWindow, OnShowWindow)
#define ON_WM_SYSCOMMAND() TRAVIK_ON(WM_SYSCOMMAND, CallSysCommand, OnSysCommand)
#define ON_WM_QUERYDRAGICON() TRAVIK_ON(WM_QUERYDRAGICON, CallQueryDragIcon, OnQueryDragIcon)
#define ON_WM_MOUSEMOVE() TRAVIK_ON(WM_MOUSEMOVE, CallMouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() TRAVIK_ON(WM_LBUTTONDOWN, CallMouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() TRAVIK_ON(WM_LBUTTONUP, CallMouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() TRAVIK_ON(WM_LBUTTONDBLCLK, CallMouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() TRAVIK_ON(WM_RBUTTONDOWN, CallMouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() TRAVIK_ON(WM_RBUTTONUP, CallMouse, OnRButtonUp)
#define ON_WM_MOUSEWHEEL() TRAVIK_ON(WM_MOUSEWHEEL, CallMouseWheel, OnMouseWheel)
#define ON_WM_MOUSELEAVE() TRAVIK_ON(WM_MOUSELEAVE, CallPlain, OnMouseLeave)
#define ON_WM_CAPTURECHANGED() TRAVIK_ON(WM_CAPTURECHANGED, CallWithWindowFromLParam, OnCaptureChanged)
#define ON_WM_KEYDOWN() TRAVIK_ON(WM_KEYDOWN, CallKey, OnKeyDown)
#define ON_WM_KEYUP() TRAVIK_ON(WM_KEYUP, CallKey, OnKeyUp)
#define ON_WM_CHAR() TRAVIK_ON(WM_CHAR, CallKey, OnChar)
#define ON_WM_SETFOCUS() TRAVIK_ON(WM_SETFOCUS, CallWithWindow, OnSetFocus)
#define ON_WM_KILLFOCUS() TRAVIK_ON(WM_KILLFOCUS, CallWithWindow, OnKillFocus)
#define ON_WM_VSCROLL() TRAVIK_ON(WM_VSCROLL, CallScroll, OnVScroll)
#define ON_WM_HSCROLL() TRAVIK_ON(WM_HSCROLL, CallScroll, OnHScroll)
#define ON_WM_DRAWITEM() TRAVIK_ON(WM_DRAWITEM, CallDrawItem, OnDrawItem)
// Every WM_CTLCOLOR* message; the handler gets CTLCOLOR_BTN, CTLCOLOR_STATIC...
#define ON_WM_CTLCOLOR()                                                                             \
    ::platform::framework::MessageRangeEntry(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC,           \
        &::platform::framework::CallCtlColor<&ThisClass::OnCtlColor>),
// In a control: the colour request its parent reflected back to it.
#define ON_WM_CTLCOLOR_REFLECT()                                                                      \
    ::platform::framework::MessageRangeEntry(                                                 \
        ::platform::framework::kReflectBase + WM_CTLCOLORMSGBOX,                              \
        ::platform::framework::kReflectBase + WM_CTLCOLORSTATIC,                              \
        &::platform::framework::CallCtlColorReflect<&ThisClass::CtlColor>),

// LRESULT (WPARAM, LPARAM) handlers.
#define ON_MESSAGE(message, member) \
    ::platform::framework::MessageEntryFor(message, &::platform::framework::CallGeneric<member>),
// `variable` holds the number RegisterWindowMessage gave.
#define ON_REGISTERED_MESSAGE(variable, member) \
    ::platform::framework::RegisteredEntry(&(variable), &::platform::framework::CallGeneric<member>),

#define TRAVIK_ON_CONTROL(kind, code, first, last, thunk, member)                                       \
    ::platform::framework::ControlEntry(::platform::framework::EntryKind::kind, code, first, \
        last, &::platform::framework::thunk<member>),

// void () handlers; ranges take void (UINT id).
#define ON_COMMAND(id, member) TRAVIK_ON_CONTROL(Command, 0, id, id, CallPlain, member)
// Code 0 is what WM_COMMAND carries for a menu item and is also BN_CLICKED's value, so ON_COMMAND
// on a button id also takes its clicks.
#define ON_COMMAND_RANGE(first, last, member) TRAVIK_ON_CONTROL(Command, 0, first, last, CallCommandRange, member)
#define ON_CONTROL(code, id, member) TRAVIK_ON_CONTROL(Command, code, id, id, CallPlain, member)
#define ON_CONTROL_RANGE(code, first, last, member) \
    TRAVIK_ON_CONTROL(Command, code, first, last, CallCommandRange, member)
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
// The id range 0 to 0xFFFF spans every 16-bit control id, so the entry matches whatever id the
// control was given.
#define ON_CONTROL_REFLECT(code, member) TRAVIK_ON_CONTROL(ReflectedCommand, code, 0, 0xFFFF, CallPlain, member)
#define ON_BN_CLICKED_REFLECT(member) ON_CONTROL_REFLECT(BN_CLICKED, member)

// void (NMHDR*, LRESULT*) handlers; ranges take void (UINT id, NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, member) TRAVIK_ON_CONTROL(Notify, static_cast<UINT>(code), id, id, CallNotify, member)
#define ON_NOTIFY_RANGE(code, first, last, member) \
    TRAVIK_ON_CONTROL(Notify, static_cast<UINT>(code), first, last, CallNotifyRange, member)
// A notification's id spans the full UINT range, so the reflected entry matches any sender id.
#define ON_NOTIFY_REFLECT(code, member) \
    TRAVIK_ON_CONTROL(ReflectedNotify, static_cast<UINT>(code), 0, 0xFFFFFFFF, CallNotify, member)
