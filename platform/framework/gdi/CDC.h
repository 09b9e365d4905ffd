#pragma once

// The framework's device contexts over the platform's HDCs.
//
// `CDC` owns the DC it created or was attached to and deletes it when it
// is destroyed; FromHandle gives a wrapper that does not own its DC. The
// typed SelectObject calls return the previously selected object as a
// wrapper that does not own it (null when the selection failed).
// `CPaintDC` brackets BeginPaint/EndPaint, `CClientDC` GetDC and
// ReleaseDC. One DC object belongs to one thread at
// a time, as its HDC does.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/framework/gdi/CGdiObject.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/painting/Painting.h"

class CWnd;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    static CDC* FromHandle(HDC dc);

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // FALSE when `dc` is null or this wrapper already holds a DC.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    // A memory DC like `dc` (null: like the screen).
    BOOL CreateCompatibleDC(CDC* dc);

    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    HGDIOBJ SelectObject(HGDIOBJ object);
    // NULL_BRUSH, SYSTEM_FONT, DEFAULT_GUI_FONT: the previous object.
    CGdiObject* SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
        int sourceHeight, DWORD rop);
    // Fills with `colour` through the background colour, which it keeps.
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillRect(LPCRECT rect, CBrush* brush);
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL RoundRect(LPCRECT rect, POINT ellipse);
    BOOL DrawIcon(int x, int y, HICON icon);
    // GBK text; the height drawn, 0 on failure.
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);

    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps {};

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
