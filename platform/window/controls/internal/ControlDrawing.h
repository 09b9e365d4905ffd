#pragma once

// Small drawing helpers shared by the standard controls. Internal.

#include "platform/base/WinTypes.h"

#include <string_view>

namespace platform::window {

// Selects the control's WM_GETFONT font into `dc` (the DC's default stays
// when the control has none).
void SelectControlFont(HWND control, HDC dc);
// The width in pixels of GBK text in the DC's font.
int TextWidth(HDC dc, std::string_view text);
void FillColour(HDC dc, const RECT& rect, COLORREF colour);
// A one-pixel frame just inside `rect`.
void FrameColour(HDC dc, const RECT& rect, COLORREF colour);
// Single-line text from `x`, centred in `rect`'s height, in the DC's text
// colour over what lies beneath.
void DrawTextAt(HDC dc, std::string_view text, int x, const RECT& rect);
// A 13-pixel check box centred in `cell`, ticked when `checked`.
void DrawCheckBox(HDC dc, const RECT& cell, bool checked);
constexpr int kCheckBoxSize = 13;
// A radio button's circle of the same size, with its dot when `checked`.
void DrawRadioButton(HDC dc, const RECT& cell, bool checked);
// A push button's raised face filling `rect` (sunken while `pushed`), with
// the dark outer frame of the dialog's default button when `isDefault`.
void DrawPushButtonFace(HDC dc, const RECT& rect, bool pushed, bool isDefault);

} // namespace platform::window
