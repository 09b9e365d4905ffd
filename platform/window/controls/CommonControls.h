#pragma once

// The common controls the system uses: the progress bar
// "msctls_progress32", the tree view "SysTreeView32" (a flat list of root
// items with check boxes) and the tooltip "tooltips_class32". Message
// numbers, styles and records are the platform's.

#include "platform/base/WinTypes.h"
#include "platform/window/core/WindowMessages.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
// The controls are registered with the window system; always TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Progress bar.
constexpr const char* PROGRESS_CLASSA = "msctls_progress32";
// lParam: minimum in the low word, maximum in the high word (16 bits each);
// the result packs the previous range the same way.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
// The previous position; the new one is clamped to the range.
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// Tree view.
constexpr const char* WC_TREEVIEWA = "SysTreeView32";
constexpr DWORD TVS_CHECKBOXES = 0x0100;

struct TreeItemHandle;
using HTREEITEM = TreeItemHandle*;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEM = TVITEMA;
using LPTVITEM = TVITEMA*;

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_CARET = 0x0009;

constexpr UINT TV_FIRST = 0x1100;
// lParam TVINSERTSTRUCTA*; only root items exist (hParent TVI_ROOT or null)
// and they go first or last. The new item, or null.
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
// wParam TVGN_ROOT, TVGN_NEXT or TVGN_CARET, lParam the item for TVGN_NEXT.
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
// wParam TVGN_CARET, lParam the item (null: none).
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
// lParam TVITEMA* with hItem: text, item data and state as the mask asks.
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_GETITEM = TVM_GETITEMA;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_SETITEM = TVM_SETITEMA;
// lParam TVHITTESTINFO* in client coordinates; the item hit, or null.
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
// wParam the height in pixels (-1: the default); the previous height.
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;

// Tooltip.
constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
using TOOLINFO = TOOLINFOA;
using LPTOOLINFO = TOOLINFOA*;

// wParam TRUE or FALSE.
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
// lParam TOOLINFOA*; TRUE when the tool was added (a tool is known by its
// hwnd and uId).
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
// lParam MSG* of a mouse message on a tool.
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
// wParam the buffer size in bytes (0: 80), lParam TOOLINFOA* naming the
// tool, whose lpszText receives the text.
constexpr UINT TTM_GETTEXTA = WM_USER + 11;
constexpr UINT TTM_GETTEXT = TTM_GETTEXTA;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_UPDATETIPTEXT = TTM_UPDATETIPTEXTA;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
// wParam a COLORREF.
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
