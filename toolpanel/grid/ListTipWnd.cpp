/*
 * Shows and paints the hover tip with an item's full name. CreateTip makes the hidden popup once.
 * ShowTip sizes it from the text and places it under the cursor. HideTip hides it without moving
 * it. Painting happens in the erase step, which draws the frame, the field and the text off-screen
 * and copies them in one go.
 */
#include "toolpanel/grid/ListTipWnd.h"

#include "toolpanel/grid/MemoryCanvas.h"

#include "skin/painter/SkinText.h"

#include "platform/base/CodePage.h"
#include "platform/window/input/Input.h"

BEGIN_MESSAGE_MAP(CListTipWnd, CFrameWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CListTipWnd::~CListTipWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CListTipWnd::CreateTip(CWnd* parent)
{
    return CreateEx(0, AFX_WNDFRAMEORVIEW, "", WS_POPUP, CRect(0, 0, 1, 1), parent, 0);
}

void CListTipWnd::ShowTip(const CString& text)
{
    m_text = text;
    CPoint cursor;
    GetCursorPos(&cursor);
    // The width is 7 pixels per byte plus 3, and the height is fixed at 18; a 10-byte name gives a
    // 73 x 18 tip.
    SetWindowPos(nullptr, cursor.x, cursor.y + 20, 7 * m_text.GetLength() + 3, 18,
        SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    // A tip already showing at the same size still gets the new text.
    Invalidate();
}

void CListTipWnd::HideTip()
{
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

BOOL CListTipWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The canvas starts black, and the fill below leaves its outer pixel untouched; that pixel is
    // the frame.
    MemoryCanvas canvas(dc, client.Width(), client.Height(), RGB(0, 0, 0));
    canvas.dc()->FillSolidRect(1, 1, client.Width() - 2, client.Height() - 2, m_background);

    SkinTextElement text;
    text.text = m_text;
    text.fontFace = GBK("宋体");
    text.size = 9.0f;
    text.colour = m_textColour;
    text.x = 3;
    text.y = 3;
    text.width = static_cast<float>(client.Width());
    text.height = 16;
    text.alignment = SkinAlignTop | SkinAlignLeft;
    text.relativeToWindow = TRUE;
    DrawSkinText(m_hWnd, canvas.dc()->GetSafeHdc(), &text);
    canvas.CopyTo(dc);
    // TRUE marks the background as erased.
    return TRUE;
}
