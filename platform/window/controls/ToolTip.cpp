// The tooltip "tooltips_class32": a popup owned by the window it serves,
// holding tools (a window, an id and a text), an active flag and its
// colours. It never pops up: the tools and texts are kept for those who
// relay mouse messages to it and for tests.

#include "platform/window/controls/CommonControls.h"

#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::window {

namespace {

// Keeps a list of tools in per-window state that is made on the first message and released at
// WM_NCDESTROY, and answers the add, update, get-text, count and colour messages from that list.
// Tools are matched by their window and id pair, so each pair appears at most once. Nothing is
// ever drawn or shown; text and colour changes only invalidate the window.
constexpr size_t kDefaultTextBuffer = 80;

struct Tool {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    std::string text;
};

struct ToolTipState {
    std::vector<Tool> tools;
    bool active = true;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 225);
};

// Texts given as resource numbers or for a callback are not kept here.
bool IsTextPointer(LPCSTR text)
{
    // Values at or below 0xFFFF and the value -1 (LPSTR_TEXTCALLBACK) are refused; anything else
    // is read as a C string.
    return reinterpret_cast<std::uintptr_t>(text) > 0xFFFF && reinterpret_cast<std::intptr_t>(text) != -1;
}

Tool* FindTool(ToolTipState& state, const TOOLINFOA* info)
{
    if (!info)
        return nullptr;
    auto found = std::find_if(state.tools.begin(), state.tools.end(),
        [info](const Tool& tool) { return tool.window == info->hwnd && tool.id == info->uId; });
    return found == state.tools.end() ? nullptr : &*found;
}

BOOL AddTool(ToolTipState& state, const TOOLINFOA* info)
{
    // A second tool with the same window and id is refused, as is a text that is not a real
    // pointer; a null text is accepted and kept as an empty string.
    if (!info || FindTool(state, info) || (info->lpszText && !IsTextPointer(info->lpszText)))
        return FALSE;
    state.tools.push_back({ info->hwnd, info->uId, info->uFlags, info->lpszText ? info->lpszText : "" });
    return TRUE;
}

void CopyText(const std::string& text, LPSTR buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    // Truncates to leave room for the terminator: with size 5, "abcdefg" becomes "abcd".
    size_t count = std::min(text.size(), size - 1);
    text.copy(buffer, count);
    buffer[count] = '\0';
}

LRESULT ToolTipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled before ControlStateOf, because that call would make a fresh state for a window that
    // is going away.
    if (message == WM_NCDESTROY) {
        ReleaseControlState<ToolTipState>(tip);
        return DefWindowProc(tip, message, wParam, lParam);
    }
    ToolTipState& state = ControlStateOf<ToolTipState>(tip);
    switch (message) {
    case TTM_ACTIVATE:
        state.active = wParam != 0;
        return 0;
    case TTM_ADDTOOLA:
        return AddTool(state, reinterpret_cast<const TOOLINFOA*>(lParam));
    case TTM_UPDATETIPTEXTA: {
        auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        Tool* tool = FindTool(state, info);
        // A resource number or callback text leaves the old text in place; a null text clears it.
        if (tool && (!info->lpszText || IsTextPointer(info->lpszText))) {
            tool->text = info->lpszText ? info->lpszText : "";
            InvalidateRect(tip, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        // A wParam of 0 means a buffer of the default 80 bytes; a tool that is not found still
        // gets an empty string written into the caller's buffer.
        if (Tool* tool = FindTool(state, info))
            CopyText(tool->text, info->lpszText, wParam ? wParam : kDefaultTextBuffer);
        else if (info)
            CopyText({}, info->lpszText, wParam ? wParam : kDefaultTextBuffer);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state.tools.size());
    // Relayed mouse messages are accepted and dropped, so the tip never appears.
    case TTM_RELAYEVENT:
        return 0;
    case TTM_SETTIPBKCOLOR:
        state.backgroundColour = static_cast<COLORREF>(wParam);
        InvalidateRect(tip, nullptr, TRUE);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state.textColour = static_cast<COLORREF>(wParam);
        InvalidateRect(tip, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return static_cast<LRESULT>(state.backgroundColour);
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(state.textColour);
    // Lets mouse hits pass through the tip to whatever lies beneath it.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        break;
    }
    return DefWindowProc(tip, message, wParam, lParam);
}

} // namespace

WNDPROC ToolTipProcedure()
{
    return ToolTipProc;
}

} // namespace platform::window
