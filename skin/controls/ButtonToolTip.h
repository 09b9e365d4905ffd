#pragma once

// The tooltip of a skinned button: its window is made when the first text
// is set, with one tool that covers the whole button; later texts change
// that tool's text. Mouse messages reach it through `Relay`. UI-thread
// class.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ButtonToolTip {
public:
    ButtonToolTip() = default;
    ~ButtonToolTip();
    ButtonToolTip(const ButtonToolTip&) = delete;
    ButtonToolTip& operator=(const ButtonToolTip&) = delete;

    // A tool that cannot be added leaves the tooltip inactive.
    void SetText(HWND button, const CString& text);
    // Only while the tooltip exists; the colours are not kept for later.
    void SetColors(COLORREF text, COLORREF background);
    // Hands a mouse message of the button (client coordinates in lParam)
    // to the tooltip, when there is one.
    void Relay(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Window() const { return m_window; }

private:
    HWND m_window = nullptr;
};
