/*
 * Wraps platform HDCs in CDC objects and draws through the platform's GDI calls. A CDC either owns
 * its HDC and deletes it in the destructor through DeleteDC, or is a TemporaryDC from FromHandle,
 * which gives up its handle through DetachTemporary. CPaintDC and CClientDC get their DC from
 * BeginPaint or GetDC and detach it before the base destructor runs, so ~CDC finds nothing to
 * delete. Most drawing members pass m_hDC straight to the system call of the same name.
 */
#include "platform/framework/gdi/CDC.h"

#include "platform/framework/core/CWnd.h"
#include "platform/framework/core/internal/TemporaryObjects.h"
#include "platform/gfx/GdiHandleTable.h"

namespace {

// True while the GDI handle table still holds a device context under this handle; FromHandle gives
// it to TemporaryWrapper as the liveness check.
bool DcAlive(HDC dc)
{
    using platform::gfx::GdiKind;
    return platform::gfx::GdiTable::Instance().Get<platform::gfx::GdiObject>(HandleValue(dc), GdiKind::DeviceContext) != nullptr;
}

// A wrapper that never deletes the DC it stands for.
struct TemporaryDC final : CDC {
    void AttachTemporary(HDC dc) { m_hDC = dc; }
    void DetachTemporary() { m_hDC = nullptr; }
};

// Null when `object` is null or the platform SelectObject fails, for example for a bitmap selected
// into a window DC; otherwise the previous handle is cast to the wrapper's handle type and comes
// back as a FromHandle wrapper.
template <typename Wrapper, typename Handle>
Wrapper* SelectInto(HDC dc, Wrapper* object)
{
    if (object == nullptr)
        return nullptr;
    HGDIOBJ previous = ::SelectObject(dc, object->GetSafeHandle());
    return previous != nullptr ? Wrapper::FromHandle(reinterpret_cast<Handle>(previous)) : nullptr;
}

HDC SourceOf(CDC* source)
{
    return source != nullptr ? source->GetSafeHdc() : nullptr;
}

} // namespace

CDC::~CDC()
{
    DeleteDC();
}

CDC* CDC::FromHandle(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    return platform::framework::TemporaryWrapper<TemporaryDC>(dc, &DcAlive);
}

BOOL CDC::Attach(HDC dc)
{
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

// Detach empties the wrapper before the system call, so it holds nothing afterwards even when
// deletion fails; the platform DeleteDC removes only memory DCs.
BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // Checked before creating, so no DC is made that Attach would then refuse.
    if (m_hDC != nullptr)
        return FALSE;
    return Attach(::CreateCompatibleDC(SourceOf(dc)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return SelectInto<CBitmap, HBITMAP>(m_hDC, bitmap);
}

CFont* CDC::SelectObject(CFont* font)
{
    return SelectInto<CFont, HFONT>(m_hDC, font);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return SelectInto<CBrush, HBRUSH>(m_hDC, brush);
}

CPen* CDC::SelectObject(CPen* pen)
{
    return SelectInto<CPen, HPEN>(m_hDC, pen);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return ::SelectObject(m_hDC, object);
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return ::SetTextColor(m_hDC, colour);
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    return ::SetBkColor(m_hDC, colour);
}

int CDC::SetBkMode(int mode)
{
    return ::SetBkMode(m_hDC, mode);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, SourceOf(source), sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, DWORD rop)
{
    return ::StretchBlt(
        m_hDC, x, y, width, height, SourceOf(source), sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

// ETO_OPAQUE with an empty string paints only `rect`, in the background colour, which is why that
// colour is set first.
void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    ::SetBkColor(m_hDC, colour);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    // For x 10, y 20, width 30 and height 5 this gives {10, 20, 40, 25}.
    const RECT rect { x, y, x + width, y + height };
    FillSolidRect(&rect, colour);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    ::FillRect(m_hDC, rect, brush != nullptr ? HBRUSH(*brush) : nullptr);
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return ::RoundRect(m_hDC, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

BOOL CDC::RoundRect(LPCRECT rect, POINT ellipse)
{
    return rect != nullptr && RoundRect(rect->left, rect->top, rect->right, rect->bottom, ellipse.x, ellipse.y);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    return ::DrawIcon(m_hDC, x, y, icon);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

CPaintDC::CPaintDC(CWnd* window)
    : m_hWnd(window != nullptr ? window->GetSafeHwnd() : nullptr)
{
    // m_hWnd is set in the initialiser list before this body runs; a null window gives BeginPaint
    // a null HWND.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // EndPaint only when BeginPaint gave a DC; the Detach after it keeps ~CDC from deleting the
    // paint DC.
    if (m_hDC != nullptr)
        ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* window)
    : m_hWnd(window != nullptr ? window->GetSafeHwnd() : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // Detach hands the DC to ReleaseDC and leaves m_hDC null, so ~CDC, which runs next, has
    // nothing to delete.
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}
