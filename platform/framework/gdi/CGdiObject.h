#pragma once

// Owners of GDI objects. Each wrapper deletes the object it holds when it
// is destroyed (stock objects survive, as DeleteObject leaves them); Detach
// hands the handle back without deleting it. FromHandle gives a wrapper
// that does not own the handle (see TemporaryObjects.h). A Create call on a
// wrapper that already holds an object fails. Not thread-safe: one wrapper
// belongs to one thread at a time.

#include "platform/base/WinTypes.h"
#include "platform/gfx/Gdi.h"

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ object);

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // FALSE when `object` is null or this wrapper already holds one.
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the held object; FALSE when there is none.
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;

    HGDIOBJ m_hObject = nullptr;

protected:
    template <typename Handle>
    BOOL Adopt(Handle object)
    {
        return Attach(reinterpret_cast<HGDIOBJ>(object));
    }
    template <typename Handle>
    Handle HeldAs() const
    {
        return reinterpret_cast<Handle>(m_hObject);
    }
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP bitmap);
    operator HBITMAP() const { return HeldAs<HBITMAP>(); }

    // 32 bits per pixel whatever `dc` is.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap resource of the current module.
    BOOL LoadBitmap(UINT resourceId);
    int GetBitmap(BITMAP* bitmap) const;
};

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT font);
    operator HFONT() const { return HeldAs<HFONT>(); }

    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
        BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
        LPCSTR faceName);
    BOOL CreateFontIndirect(const LOGFONT* font);
    int GetLogFont(LOGFONT* font) const;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A solid brush; the wrapper stays empty when it cannot be made.
    explicit CBrush(COLORREF colour);
    static CBrush* FromHandle(HBRUSH brush);
    operator HBRUSH() const { return HeldAs<HBRUSH>(); }

    BOOL CreateSolidBrush(COLORREF colour);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour);
    static CPen* FromHandle(HPEN pen);
    operator HPEN() const { return HeldAs<HPEN>(); }

    BOOL CreatePen(int style, int width, COLORREF colour);
};

class CRgn : public CGdiObject {
public:
    static CRgn* FromHandle(HRGN region);
    operator HRGN() const { return HeldAs<HRGN>(); }

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    // Into this region, which must exist already (CreateRectRgn(0, 0, 0, 0)).
    int CombineRgn(const CRgn* source1, const CRgn* source2, int mode);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    int GetRgnBox(LPRECT rect) const;
};
