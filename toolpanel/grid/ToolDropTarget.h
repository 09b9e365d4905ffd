#pragma once

// The drop target registered for the tool grid: it turns the framework's
// drag callbacks into registered messages to the window, each carrying a
// `COleDropInfo` in wParam, so the grid handles dropped files in its own
// message map; the window's answer is the callback's result.
//
// Callbacks run on the thread that registered the target, the grid's.

#include "platform/framework/core/CRect.h"
#include "platform/framework/dragdrop/COleDropTarget.h"

class COleDataObject;

// One drag callback's facts; valid only while the message that carries it
// is handled.
struct COleDropInfo {
    COleDataObject* m_pDataObject = nullptr;
    // Mouse buttons and modifier keys while dragging; 0 for a drop.
    DWORD m_dwKeyState = 0;
    // The effect of a drop; 0 otherwise.
    DROPEFFECT m_dropEffect = DROPEFFECT_NONE;
    DROPEFFECT m_dropEffectList = DROPEFFECT_NONE;
    // The cursor in the window's client coordinates.
    CPoint m_point;
};

class CToolDropTarget : public COleDropTarget {
public:
    CToolDropTarget() = default;
    ~CToolDropTarget() override;

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave(CWnd* window) override;
};

// The registered messages of the four callbacks.
struct DropMessages {
    UINT dragEnter;
    UINT dragOver;
    UINT drop;
    UINT dragLeave;
};
const DropMessages& ToolDropMessages();
