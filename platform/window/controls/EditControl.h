#pragma once

// The edit controls: "Edit", a single-line box over a GBK text buffer, and
// the rich edit class "RichEdit20A", which the system uses only as a
// read-only multi-line text box with a vertical scroll bar.
//
// The single-line edit takes typed bytes one WM_CHAR at a time: printable
// single bytes go in at once, a double-byte character when its trail byte
// arrives; the typed text replaces the selection and Backspace removes the
// whole character before the caret. Both keep their text as the window
// text, so WM_GETTEXT works from any thread.

#include "platform/base/WinTypes.h"

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;

// wParam and lParam, when not null, point to DWORDs that receive the start
// and end; the result packs both (start low, end high).
constexpr UINT EM_GETSEL = 0x00B0;
// wParam start, lParam end (-1: the end of the text); a start of -1 removes
// the selection. Positions are clamped to the text and to whole characters.
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;

// The rich edit box's class name.
constexpr const char* RICHEDIT_CLASSA = "RichEdit20A";
