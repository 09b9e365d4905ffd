/*
 * Each member either sends the control's own BM_* or STM_* message and returns its answer, or
 * calls CWnd::Create with the control's class name. A WM_DRAWITEM that the parent hands back
 * reaches OnChildNotify, which passes its DRAWITEMSTRUCT to DrawItem. Any other message goes on to
 * CWnd's reflection lookup.
 */
#include "platform/framework/controls/CButton.h"

// The base version draws nothing; a self-drawing subclass overrides it.
void COwnerDrawnControl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Button", caption, style, rect, parent, id);
}

int CButton::GetCheck() const
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL pushed)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed));
}

UINT CButton::GetButtonStyle() const
{
    // The 0xFFFF mask keeps the high, window-wide style bits out of both the read and the write.
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw)
{
    ModifyStyle(0xFFFF, style & 0xFFFF);
    if (redraw)
        Invalidate();
}

BOOL COwnerDrawnControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // Answering TRUE makes the parent's OnDrawItem return without calling Default.
    return TRUE;
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Static", text, style, rect, parent, id);
}

HICON CStatic::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON));
}
