// Creation, deletion and inspection of GDI objects.

#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/internal/StockObjects.h"
#include "platform/gfx/Limits.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

namespace {

template <typename Handle>
Handle AddStock(std::shared_ptr<GdiObject> object)
{
    // Marked stock before it enters the table, so no caller ever sees it deletable.
    object->stock = true;
    return AddGdiObject<Handle>(std::move(object));
}

FontSpec SongFont(LONG height)
{
    FontSpec spec;
    spec.height = height;
    spec.charSet = 134; // GB2312_CHARSET
    // The Song face name, stored in GBK like the faces that callers give.
    spec.faceName = GBK("宋体");
    return spec;
}

} // namespace

const StockObjects& Stock()
{
    // Built once on first use, with C++ guaranteeing a single initialisation across threads; the
    // objects stay in the table for the life of the process.
    static const StockObjects* stock = [] {
        auto* objects = new StockObjects();
        objects->whiteBrush = AddStock<HBRUSH>(std::make_shared<BrushObject>(RGB(255, 255, 255), false));
        objects->nullBrush = AddStock<HBRUSH>(std::make_shared<BrushObject>(0, true));
        objects->blackPen = AddStock<HPEN>(std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)));
        // Both system fonts are the Song face at the size the system's
        // dialogs use, so that text sizes do not depend on the machine.
        objects->systemFont = AddStock<HFONT>(std::make_shared<FontObject>(SongFont(-12)));
        // A second object with the same spec, so the two stock fonts have distinct handles.
        objects->guiFont = AddStock<HFONT>(std::make_shared<FontObject>(SongFont(-12)));
        auto pixel = Surface::Create(1, 1);
        pixel->Fill(0xFF000000);
        objects->defaultBitmap = AddStock<HBITMAP>(std::make_shared<BitmapObject>(std::move(pixel)));
        return objects;
    }();
    return *stock;
}

} // namespace platform::gfx

using namespace platform::gfx;

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // The DC is not consulted; each side must lie in 1..kMaxBitmapSide, so 0 x 10, or a side above
    // the limit, returns null.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    auto pixels = Surface::Create(width, height);
    pixels->Fill(0xFF000000);
    return CreateBitmapHandle(std::move(pixels));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    // The top byte of the COLORREF is dropped, keeping only red, green and blue.
    return AddGdiObject<HBRUSH>(std::make_shared<BrushObject>(colour & 0xFFFFFF, false));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    // Only solid and null styles are accepted; widths below 1 become 1, so a width-0 pen draws 1
    // pixel wide.
    return AddGdiObject<HPEN>(std::make_shared<PenObject>(style, std::max(width, 1), colour & 0xFFFFFF));
}

HGDIOBJ GetStockObject(int object)
{
    const StockObjects& stock = Stock();
    // Only the null brush and the two fonts are handed out; any other index returns null.
    switch (object) {
    case NULL_BRUSH:
        return reinterpret_cast<HGDIOBJ>(stock.nullBrush);
    case SYSTEM_FONT:
        return reinterpret_cast<HGDIOBJ>(stock.systemFont);
    case DEFAULT_GUI_FONT:
        return reinterpret_cast<HGDIOBJ>(stock.guiFont);
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = GdiTable::Instance().Find(HandleValue(handle));
    // DCs and icons are refused here; stock objects report success but stay in the table.
    if (!object || object->kind == GdiKind::DeviceContext || object->kind == GdiKind::Icon)
        return FALSE;
    if (object->stock)
        return TRUE;
    return GdiTable::Instance().Remove(HandleValue(handle));
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = GdiTable::Instance().Find(HandleValue(handle));
    if (!object)
        return 0;
    if (object->kind == GdiKind::Bitmap) {
        // A null buffer asks for the size; a buffer smaller than the structure fails with 0.
        if (!buffer)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        const auto& pixels = static_cast<const BitmapObject&>(*object).pixels;
        BITMAP info {};
        info.bmWidth = pixels->Width();
        info.bmHeight = pixels->Height();
        // Rows take 4 bytes per pixel with no padding: a 100-wide bitmap has 400 bytes a row.
        info.bmWidthBytes = pixels->Width() * 4;
        info.bmPlanes = 1;
        info.bmBitsPixel = 32;
        std::memcpy(buffer, &info, sizeof info);
        return sizeof(BITMAP);
    }
    if (object->kind == GdiKind::Font) {
        if (!buffer)
            return sizeof(LOGFONTA);
        if (size < static_cast<int>(sizeof(LOGFONTA)))
            return 0;
        const FontSpec& spec = static_cast<const FontObject&>(*object).spec;
        LOGFONTA font {};
        font.lfHeight = spec.height;
        font.lfWeight = spec.weight;
        font.lfItalic = spec.italic;
        font.lfUnderline = spec.underline;
        font.lfStrikeOut = spec.strikeOut;
        font.lfCharSet = spec.charSet;
        font.lfPitchAndFamily = spec.pitchAndFamily;
        // The zeroed structure and a copy of at most 31 bytes keep the face name terminated.
        std::strncpy(font.lfFaceName, spec.faceName.c_str(), LF_FACESIZE - 1);
        std::memcpy(buffer, &font, sizeof font);
        return sizeof(LOGFONTA);
    }
    // Other kinds, such as brushes, pens and regions, report nothing.
    return 0;
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    FontSpec spec;
    spec.height = font->lfHeight;
    // Only height, weight, the style flags, charset, pitch and family and the name are kept;
    // width, escapement, orientation, precisions and quality are not stored.
    spec.weight = font->lfWeight;
    spec.italic = font->lfItalic != 0;
    spec.underline = font->lfUnderline != 0;
    spec.strikeOut = font->lfStrikeOut != 0;
    spec.charSet = font->lfCharSet;
    spec.pitchAndFamily = font->lfPitchAndFamily;
    // The name is read up to 32 bytes even when unterminated, so a full lfFaceName cannot be read
    // past its end.
    spec.faceName.assign(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    return AddGdiObject<HFONT>(std::make_shared<FontObject>(std::move(spec)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    LPCSTR faceName)
{
    // Builds a LOGFONTA and defers to CreateFontIndirectA; the flags become 0 or 1, and a null
    // face leaves the name empty.
    LOGFONTA font {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic != 0);
    font.lfUnderline = static_cast<BYTE>(underline != 0);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}
