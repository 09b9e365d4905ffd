/*
 * Wraps a tooltip control for one button: SetText creates the tooltip window on first use with a
 * tool covering the whole button, and later calls only change that tool's text. SetColors and
 * Relay do nothing until that window exists.
 */
#include "skin/controls/ButtonToolTip.h"

#include "platform/window/controls/CommonControls.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"

namespace {

TOOLINFOA WholeButtonTool(HWND button, const CString& text)
{
    TOOLINFOA tool {};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND with uId set to the button's handle makes the tool cover the button's whole
    // window, so no rectangle is needed.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = button;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<LPSTR>(text.GetString());
    return tool;
}

} // namespace

ButtonToolTip::~ButtonToolTip()
{
    // The tooltip is owned by the button and may already have been destroyed along with it;
    // IsWindow keeps the destructor from destroying a handle that is gone.
    if (IsWindow(m_window))
        DestroyWindow(m_window);
}

void ButtonToolTip::SetText(HWND button, const CString& text)
{
    TOOLINFOA tool = WholeButtonTool(button, text);
    if (m_window) {
        SendMessage(m_window, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    m_window = CreateWindowEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, button, nullptr, nullptr, nullptr);
    if (!m_window)
        return;
    if (SendMessage(m_window, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)))
        SendMessage(m_window, TTM_ACTIVATE, TRUE, 0);
}

void ButtonToolTip::SetColors(COLORREF text, COLORREF background)
{
    if (!m_window)
        return;
    SendMessage(m_window, TTM_SETTIPTEXTCOLOR, text, 0);
    SendMessage(m_window, TTM_SETTIPBKCOLOR, background, 0);
}

void ButtonToolTip::Relay(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_window)
        return;
    MSG relayed {};
    relayed.hwnd = button;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    SendMessage(m_window, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}
