#pragma once

// Texts of the skins drawn with GDI+: a shadow copy and a glow (the text
// drawn shifted four ways) under the text itself, alignment from the
// element's bits, and ellipsis trimming.

#include "skin/painter/SkinRecords.h"

#include "platform/gfx/Gdiplus.h"

// Draws the element and returns the measured bounds of its text; an empty
// rectangle when the text could not be measured. A window is needed only
// for elements placed relative to it.
Gdiplus::RectF DrawSkinText(HWND window, HDC dc, const SkinTextElement* element);

// Draws the texts as one run: each one after the first starts three
// pixels before the right edge of the text drawn before it, on the first
// one's line and alignment, left-aligned.
void DrawTextGroup(HWND window, HDC dc, SkinTextGroup elements);

// The format's vertical and horizontal alignment from the element's bits.
void SetTextAlignment(const SkinTextElement* element, Gdiplus::StringFormat* format);

// The text drawn four times, shifted left, right, up and down by
// `glowSize`: an outline or glow in `colour`.
void DrawSkinString(int glowSize, Gdiplus::Graphics* graphics, const WCHAR* text, int length, const Gdiplus::Font* font,
    const Gdiplus::RectF& layout, Gdiplus::StringFormat* format, Gdiplus::ARGB colour, BOOL ellipsis);

// Draws the whole terminated text (`length` is not used), trimmed at a
// word with an ellipsis when `ellipsis` is set.
Gdiplus::Status DrawStringTrimmed(Gdiplus::Graphics* graphics, const WCHAR* text, int length, const Gdiplus::Font* font,
    const Gdiplus::RectF& layout, Gdiplus::StringFormat* format, const Gdiplus::Brush* brush, BOOL ellipsis);
