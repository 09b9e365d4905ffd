/*
 * Implements the GDI object wrappers: CGdiObject holds one HGDIOBJ in m_hObject, and each typed
 * subclass creates its object and stores it through Adopt, which goes through Attach. FromHandle
 * on any class returns a TemporaryGdiObject of that class from TemporaryWrapper, with
 * GdiObjectAlive as the check that the handle is still in the GDI table. Owning wrappers free
 * their object in the destructor through DeleteObject, which detaches first.
 */
#include "platform/framework/gdi/CGdiObject.h"

#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/core/internal/TemporaryObjects.h"
#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/resources/Resources.h"

namespace {

// Looks the handle up in the GDI table whatever its kind.
template <typename Handle>
bool GdiObjectAlive(Handle object)
{
    return platform::gfx::GdiTable::Instance().Find(HandleValue(object)) != nullptr;
}

// A wrapper that never deletes the object it stands for.
template <typename Wrapper>
struct TemporaryGdiObject final : Wrapper {
    template <typename Handle>
    void AttachTemporary(Handle object)
    {
        this->m_hObject = reinterpret_cast<HGDIOBJ>(object);
    }
    void DetachTemporary() { this->m_hObject = nullptr; }
};

// A null handle gives null without reaching TemporaryWrapper.
template <typename Wrapper, typename Handle>
Wrapper* TemporaryFor(Handle object)
{
    if (object == nullptr)
        return nullptr;
    return platform::framework::TemporaryWrapper<TemporaryGdiObject<Wrapper>>(object, &GdiObjectAlive<Handle>);
}

} // namespace

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return TemporaryFor<CGdiObject>(object);
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (object == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

// FALSE for an empty wrapper; otherwise m_hObject is cleared before ::DeleteObject, so the wrapper
// ends empty whatever that call returns.
BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const
{
    return ::GetObjectA(m_hObject, size, buffer);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return TemporaryFor<CBitmap>(bitmap);
}

// Like every Create and Load member here, it refuses before creating anything when an object is
// already held, so no handle is made that Attach would reject; Adopt then rejects a null result,
// so a failed creation returns FALSE and leaves the wrapper empty.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (m_hObject != nullptr)
        return FALSE;
    // A null `dc` is passed on as a null HDC.
    return Adopt(::CreateCompatibleBitmap(dc != nullptr ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    if (m_hObject != nullptr)
        return FALSE;
    // The bitmap comes by integer resource ID from the module that AfxGetResourceHandle returns.
    return Adopt(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId)));
}

// Fills `bitmap` through GetObject with sizeof(BITMAP) and returns what GetObjectA returns.
int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    return GetObject(sizeof(BITMAP), bitmap);
}

CFont* CFont::FromHandle(HFONT font)
{
    return TemporaryFor<CFont>(font);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
    LPCSTR faceName)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
        outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreateFontIndirectA(font));
}

int CFont::GetLogFont(LOGFONT* font) const
{
    return GetObject(sizeof(LOGFONT), font);
}

// The result of CreateSolidBrush is dropped; a caller checks GetSafeHandle to learn whether the
// brush exists.
CBrush::CBrush(COLORREF colour)
{
    CreateSolidBrush(colour);
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return TemporaryFor<CBrush>(brush);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreateSolidBrush(colour));
}

CPen::CPen(int style, int width, COLORREF colour)
{
    CreatePen(style, width, colour);
}

CPen* CPen::FromHandle(HPEN pen)
{
    return TemporaryFor<CPen>(pen);
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreatePen(style, width, colour));
}

CRgn* CRgn::FromHandle(HRGN region)
{
    return TemporaryFor<CRgn>(region);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreateRectRgn(left, top, right, bottom));
}

// A null rect gives FALSE; otherwise CreateRectRgn makes its own held-object check.
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return rect != nullptr && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    if (m_hObject != nullptr)
        return FALSE;
    return Adopt(::CreateEllipticRgn(left, top, right, bottom));
}

// *this converts to the held HRGN as the destination; a null source is passed as a null region.
int CRgn::CombineRgn(const CRgn* source1, const CRgn* source2, int mode)
{
    return ::CombineRgn(*this, source1 != nullptr ? HRGN(*source1) : nullptr,
        source2 != nullptr ? HRGN(*source2) : nullptr, mode);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    return ::GetRgnBox(*this, rect);
}
