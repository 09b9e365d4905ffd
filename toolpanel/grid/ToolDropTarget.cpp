/*
 * Passes drag-and-drop callbacks to the grid as registered messages. Each callback builds a
 * COleDropInfo on its stack and sends its address in wParam. SendMessage returns only after the
 * window has handled it, so the pointer stays valid for that handling. The window's return value
 * becomes the callback's result.
 */
#include "toolpanel/grid/ToolDropTarget.h"

#include "platform/framework/core/CWnd.h"
#include "platform/window/core/Messaging.h"

const DropMessages& ToolDropMessages()
{
    // Registered once, on the first call, and shared by every window that uses this target.
    static const DropMessages messages {
        RegisterWindowMessage("AutoCustomMsgForDropmDragEnter_{C88E98F4_0099_43A4_A939_E55B92DA6392}"),
        RegisterWindowMessage("AutoCustomMsgForDropmDragOver_{C88E98F4_0099_43A4_A939_E55B92DA6392}"),
        RegisterWindowMessage("AutoCustomMsgForDropmDrop_{C88E98F4_0099_43A4_A939_E55B92DA6392}"),
        RegisterWindowMessage("AutoCustomMsgForDropmDragLeave_{C88E98F4_0099_43A4_A939_E55B92DA6392}"),
    };
    return messages;
}

CToolDropTarget::~CToolDropTarget() = default;

// There are no view windows here, so every callback goes to the window as
// a message.
DROPEFFECT CToolDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point)
{
    COleDropInfo info { data, keyState, DROPEFFECT_NONE, DROPEFFECT_NONE, point };
    return static_cast<DROPEFFECT>(window->SendMessage(ToolDropMessages().dragEnter, reinterpret_cast<WPARAM>(&info)));
}

DROPEFFECT CToolDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point)
{
    COleDropInfo info { data, keyState, DROPEFFECT_NONE, DROPEFFECT_NONE, point };
    return static_cast<DROPEFFECT>(window->SendMessage(ToolDropMessages().dragOver, reinterpret_cast<WPARAM>(&info)));
}

BOOL CToolDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    // A drop carries the chosen effect and no key state.
    COleDropInfo info { data, 0, effect, DROPEFFECT_NONE, point };
    // A nonzero reply means the window accepted the drop.
    return window->SendMessage(ToolDropMessages().drop, reinterpret_cast<WPARAM>(&info)) != 0;
}

void CToolDropTarget::OnDragLeave(CWnd* window)
{
    // A leave carries no COleDropInfo; wParam is 0.
    window->SendMessage(ToolDropMessages().dragLeave);
}
