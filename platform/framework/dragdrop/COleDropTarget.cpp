/*
 * Registers a private Adaptor as the window's platform drop target and turns its callbacks into
 * the overridable OnDrag* and OnDrop members, passing points in client coordinates and the
 * window's FromHandle wrapper. The adaptor keeps the entered data attached across DragOver calls
 * and remembers the last allowed effect for Drop. One registration is held at a time, and the
 * destructor revokes it.
 */
#include "platform/framework/dragdrop/COleDropTarget.h"

#include "platform/framework/core/CWnd.h"
#include "platform/framework/dragdrop/COleDataObject.h"
#include "platform/window/core/WindowPlacement.h"

// Passes the platform's callbacks on to the members, keeping the data of
// the drag that entered for DragOver, as the platform's targets do.
class COleDropTarget::Adaptor final : public IDropTarget {
public:
    explicit Adaptor(COleDropTarget& owner)
        : m_owner(owner)
    {
    }

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL screen, DWORD* effect) override
    {
        m_data.Attach(data);
        // The answer is masked by the effects the source allows: a source offering copy and move
        // with the answer move gives move, while the answer link gives none.
        m_lastEffect = *effect & m_owner.OnDragEnter(Window(), &m_data, keyState, ClientPoint(screen));
        *effect = m_lastEffect;
        return S_OK;
    }
    HRESULT DragOver(DWORD keyState, POINTL screen, DWORD* effect) override
    {
        m_lastEffect = *effect & m_owner.OnDragOver(Window(), &m_data, keyState, ClientPoint(screen));
        *effect = m_lastEffect;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        m_owner.OnDragLeave(Window());
        // Detaching here and after Drop keeps the wrapper from outliving the data of the callback
        // that attached it.
        m_data.Detach();
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL screen, DWORD* effect) override
    {
        // The drop takes the effect the window answered last.
        m_data.Attach(data);
        *effect = m_owner.OnDrop(Window(), &m_data, m_lastEffect, ClientPoint(screen)) ? m_lastEffect : DROPEFFECT_NONE;
        m_data.Detach();
        return S_OK;
    }

private:
    CWnd* Window() const { return CWnd::FromHandle(m_owner.m_hWnd); }
    CPoint ClientPoint(POINTL screen) const
    {
        POINT point { screen.x, screen.y };
        ::ScreenToClient(m_owner.m_hWnd, &point);
        return CPoint(point);
    }

    COleDropTarget& m_owner;
    COleDataObject m_data;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

COleDropTarget::COleDropTarget()
    : m_adaptor(std::make_unique<Adaptor>(*this))
{
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* window)
{
    // Fails when this target is already registered or the window has no handle.
    if (m_hWnd || !window || !window->GetSafeHwnd())
        return FALSE;
    if (RegisterDragDrop(window->GetSafeHwnd(), m_adaptor.get()) != S_OK)
        return FALSE;
    m_hWnd = window->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd)
        RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}
