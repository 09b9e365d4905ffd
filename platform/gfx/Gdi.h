#pragma once

// The GDI calls the system draws with: DCs onto window surfaces and memory
// bitmaps, 32-bit bitmaps, brushes, pens, fonts, regions and icons, all as
// table handles (see GdiHandleTable.h). A stale or wrong handle makes a call fail
// with its documented failure value and draw nothing. Any thread may call;
// one DC is meant for one thread at a time, as on the platform.

#include "platform/base/Rectangles.h"
#include "platform/base/WinTypes.h"

#include <type_traits>

constexpr DWORD SRCCOPY = 0x00CC0020;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr UINT ETO_OPAQUE = 0x0002;

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE FF_SWISS = 0x20;
constexpr int LF_FACESIZE = 32;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0xFFFFFFFF)))

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// DCs. A new DC (memory or window) selects a white brush, a black pen and
// SYSTEM_FONT, black text on an opaque white background.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The previous object of that kind; null for a handle that is not a
// selectable object or a dead DC. Selecting a region is not supported.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// Objects. Bitmaps are always 32 bits per pixel and start opaque black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HGDIOBJ GetStockObject(int object);
// Stock objects are not deleted (TRUE all the same).
BOOL DeleteObject(HGDIOBJ object);
// BITMAP for bitmaps, LOGFONTA for fonts; 0 on failure. A null buffer asks
// for the size.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA

// Drawing. Coordinates are logical (the DC's origin applies) and drawing is
// clipped to the DC's visible part.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
#define ExtTextOut ExtTextOutA
// A negative width or height draws nothing (the platform would mirror).
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Nearest-neighbour scaling; negative sizes draw nothing.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, DWORD rop);
// Outline with the pen, inside with the brush, within [left, right) x
// [top, bottom); an ellipse of 0 x 0 gives square corners.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// Text. GBK text; a count of -1 means up to the terminator.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    LPCSTR faceName);
#define CreateFont CreateFontA
HFONT CreateFontIndirectA(const LOGFONTA* font);
#define CreateFontIndirect CreateFontIndirectA
// DT_SINGLELINE with DT_LEFT, DT_CENTER or DT_RIGHT and DT_VCENTER or
// DT_BOTTOM; the height of the drawn text, 0 on failure. DT_CALCRECT draws
// nothing and sets the rectangle's right and bottom to the text's extent.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
#define DrawText DrawTextA

// Regions: right and bottom edges excluded.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The ellipse inscribed in the rectangle, as scanline rectangles.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// The kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL EqualRgn(HRGN a, HRGN b);

// Icons.
// Copies of the colour (32-bit, with alpha) and mask bitmaps that the caller
// deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// The platform lets every GDI object handle pass where HGDIOBJ is asked for.
template <typename Handle>
concept GdiObjectHandle = std::is_same_v<Handle, HBITMAP> || std::is_same_v<Handle, HBRUSH>
    || std::is_same_v<Handle, HPEN> || std::is_same_v<Handle, HFONT> || std::is_same_v<Handle, HRGN>;

template <GdiObjectHandle Handle>
HGDIOBJ SelectObject(HDC dc, Handle object)
{
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(object));
}
template <GdiObjectHandle Handle>
BOOL DeleteObject(Handle object)
{
    return DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}
template <GdiObjectHandle Handle>
int GetObjectA(Handle object, int size, LPVOID buffer)
{
    return GetObjectA(reinterpret_cast<HGDIOBJ>(object), size, buffer);
}
