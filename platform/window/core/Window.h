#pragma once

// Window classes, creation, destruction and the window tree.
//
// A window belongs to the thread that created it; its procedure runs only
// there. The handle is a table number that is never reused, so a stale
// handle fails harmlessly: every call here returns 0/FALSE/null for it.
// Reading calls (IsWindow, GetParent, GetWindowLong, GetWindowText, the
// rectangles) are safe on any thread.

#include "platform/base/WinTypes.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/WindowStyles.h"

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using WNDCLASSA = WNDCLASS;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Class names compare without regard to ASCII case. Registering a name twice
// fails (0).
ATOM RegisterClass(const WNDCLASS* windowClass);
#define RegisterClassA RegisterClass
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
#define GetClassInfoA GetClassInfo
// The class name, cut to `size` - 1 bytes; returns the bytes copied.
int GetClassName(HWND window, LPSTR name, int size);
#define GetClassNameA GetClassName

// Null for an unknown class or an invalid parent, or when WM_NCCREATE or
// WM_CREATE refused. A child's `menu` is its control id. A WS_POPUP or
// overlapped window created with a parent is owned by the parent's
// top-level window. CW_USEDEFAULT places a window at (0, 0) with size 0.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindowExA CreateWindowEx
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Destroys owned windows and children first (WM_DESTROY parent first,
// WM_NCDESTROY children first). Only the owner thread may destroy; other
// threads get FALSE.
BOOL DestroyWindow(HWND window);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define DefWindowProcA DefWindowProc
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define CallWindowProcA CallWindowProc

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_USERDATA = GWLP_USERDATA;
constexpr int GWL_ID = GWLP_ID;
// Dialog extra words.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_USER = 16;

// Index 0 and up reach the class's extra bytes (pointer-sized slots).
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
#define GetWindowLongA GetWindowLong
#define SetWindowLongA SetWindowLong
#define GetWindowLongPtrA GetWindowLongPtr
#define SetWindowLongPtrA SetWindowLongPtr

// GBK bytes. GetWindowText copies at most `size` - 1 bytes and terminates.
int GetWindowText(HWND window, LPSTR text, int size);
int GetWindowTextLength(HWND window);
BOOL SetWindowText(HWND window, LPCSTR text);
#define GetWindowTextA GetWindowText
#define GetWindowTextLengthA GetWindowTextLength
#define SetWindowTextA SetWindowText

HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND newParent);
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND window, UINT flags);
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
// Siblings in z-order, top first.
HWND GetWindow(HWND window, UINT command);
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetDesktopWindow();

// Top-level windows with the class and text given (null: any), in z-order.
HWND FindWindow(LPCSTR className, LPCSTR windowName);
#define FindWindowA FindWindow
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);

BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
