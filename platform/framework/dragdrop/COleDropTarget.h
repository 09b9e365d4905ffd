#pragma once

// The framework's drop target: registered for one window, it turns the drag
// callbacks into virtual members with the window's object, a data object
// and the point in the window's client coordinates. Callbacks run on the
// thread that registered it. The defaults refuse every drop.

#include "platform/base/WinTypes.h"
#include "platform/framework/core/CRect.h"
#include "platform/window/dragdrop/DragDrop.h"

#include <memory>

class COleDataObject;
class CWnd;

class COleDropTarget {
public:
    COleDropTarget();
    // Revokes a registration that is still in place.
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // FALSE for a window without a handle or one already registered.
    BOOL Register(CWnd* window);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual void OnDragLeave(CWnd* window);

    HWND m_hWnd = nullptr;

private:
    class Adaptor;
    std::unique_ptr<Adaptor> m_adaptor;
};
