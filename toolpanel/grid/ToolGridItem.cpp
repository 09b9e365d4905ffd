/*
 * Paints one grid cell and works out the boxes inside it that painting and invalidation use. Draw
 * walks the shared layer table in ItemSettings() from GridLayerIcon to GridLayerHover through
 * member-function pointers, then adds the name and the progress bar. Each box comes from a GridBox
 * in those shared settings when one is set, otherwise from a fixed default measured from the
 * cell's edges. Mark images are cached per id only while a MarkImagesForOnePaint is alive on the
 * thread, and DrawName records where the name landed for GetNameBounds.
 */
#include "toolpanel/grid/ToolGridItem.h"

#include "skin/painter/SkinImageDraw.h"
#include "skin/painter/SkinImageLoad.h"
#include "skin/painter/SkinText.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdiplus.h"

#include <algorithm>
#include <map>

using namespace Gdiplus;

namespace {

constexpr int kNameBandHeight = 16;
constexpr int kCaptionHeight = 16;
// The bar's inner colour, inside its outer ring of the bar colour.
constexpr COLORREF kProgressInside = 0x7E4C17;

// COLORREF keeps red in the low byte while ARGB wants it in bits 16 to 23, so the channels are
// moved and alpha set to 255: pure red 0x0000FF becomes 0xFFFF0000.
ARGB OpaqueFromColorref(COLORREF colour)
{
    return 0xFF000000u | (static_cast<ARGB>(GetRValue(colour)) << 16) | (static_cast<ARGB>(GetGValue(colour)) << 8)
        | GetBValue(colour);
}

// The mark images decoded for the paint under way on this thread, if any.
thread_local std::map<UINT, std::unique_ptr<Bitmap>>* t_paintMarks = nullptr;

// A mark image of the settings' resource type; nothing for id 0.
std::unique_ptr<Bitmap> LoadMark(UINT id)
{
    return LoadElementImage(SkinImageSourceResource, id, ItemSettings().marks.type, CString(), nullptr);
}

void DrawMark(CDC* dc, const CRect& box, UINT id)
{
    // t_paintMarks is set only while a MarkImagesForOnePaint lives on this thread; without one
    // each mark is decoded, drawn and freed on every call.
    if (!t_paintMarks) {
        if (std::unique_ptr<Bitmap> image = LoadMark(id))
            DrawImageFit(dc, box, image.get());
        return;
    }
    // One entry per id; a failed load stays null for the rest of the paint, is not retried, and
    // DrawImageFit ignores it.
    auto [entry, added] = t_paintMarks->try_emplace(id);
    if (added)
        entry->second = LoadMark(id);
    DrawImageFit(dc, box, entry->second.get());
}

// The common look of a cell's texts: no glow, no shadow, cut with an
// ellipsis when too long.
SkinTextElement TextIn(const CRect& box, const CString& text, const GridTextStyle& style)
{
    SkinTextElement element;
    element.text = text;
    element.fontFace = style.fontFace;
    element.size = style.size;
    element.alignment = style.alignment;
    element.colour = style.colour;
    // Any nonzero style value is drawn bold; no other style is carried over.
    element.style = style.style != 0 ? FontStyleBold : FontStyleRegular;
    element.shadowDx = 1;
    element.shadowDy = 1;
    element.x = static_cast<float>(box.left);
    element.y = static_cast<float>(box.top);
    element.width = static_cast<float>(box.Width());
    element.height = static_cast<float>(box.Height());
    element.ellipsis = TRUE;
    return element;
}

bool HasArea(const CRect& box)
{
    return box.Width() != 0 && box.Height() != 0;
}

} // namespace

CToolGridItem::~CToolGridItem() = default;

CToolGridItem CToolGridItem::WithIconFile(const CString& iconPath, const CString& caption, const CString& name, int toolId)
{
    CToolGridItem item;
    item.m_iconPath = iconPath;
    item.m_iconSource = SkinImageSourceFile;
    item.m_caption = caption;
    item.m_name = name;
    item.m_toolId = toolId;
    return item;
}

CToolGridItem CToolGridItem::WithIconImage(const Bitmap* image, const CString& caption, const CString& name, int toolId)
{
    CToolGridItem item;
    item.m_iconImage = CopyWholeImage(image);
    item.m_iconSource = SkinImageSourceObject;
    item.m_caption = caption;
    item.m_name = name;
    item.m_toolId = toolId;
    return item;
}

void CToolGridItem::SetMarks(int band, int badge)
{
    m_marks.band = band;
    m_marks.badge = badge;
}

void CToolGridItem::SetProgress(int percent)
{
    m_percent = percent;
    // Below 100 the bar shows, so 40 sets downloading, while 100 or more ends the progress and
    // hides the bar.
    m_progressMode = percent < 100 ? GridProgressDownloading : GridProgressNone;
}

void CToolGridItem::SetPaused(int paused)
{
    // Any nonzero value pauses, which hides the bar; zero resumes downloading whatever the percent
    // was.
    m_progressMode = paused != 0 ? GridProgressPaused : GridProgressDownloading;
}

CRect CToolGridItem::BoxOrWholeIcon(const GridBox& box, const CRect& cell) const
{
    if (box.IsSet())
        return box.In(cell);
    // Without a box the area is the cell above the name: cell (0, 0, 80, 96) with the default name
    // band gives (0, 0, 80, 80).
    return { cell.left, cell.top, cell.right, GetNameRect(cell).top };
}

CRect CToolGridItem::GetIconRect(const CRect& cell) const
{
    return BoxOrWholeIcon(ItemSettings().iconBox, cell);
}

CRect CToolGridItem::GetItemRect(const CRect& cell) const
{
    return BoxOrWholeIcon(ItemSettings().itemBox, cell);
}

CRect CToolGridItem::GetNameRect(const CRect& cell) const
{
    const GridBox& box = ItemSettings().nameStyle.box;
    if (box.IsSet())
        return box.In(cell);
    // The default name band is the cell's bottom 16 pixels, 80 to 96 for a cell whose bottom is
    // 96.
    return { cell.left, cell.bottom - kNameBandHeight, cell.right, cell.bottom };
}

CRect CToolGridItem::GetCaptionRect(const CRect& cell) const
{
    const GridBox& box = ItemSettings().captionStyle.box;
    if (box.IsSet())
        return box.In(cell);
    CRect icon = GetIconRect(cell);
    // The bottom 16 rows of an icon-sized area at the cell's top-left: a 64 by 64 icon gives
    // (left, top + 48, left + 64, top + 64), wherever the icon box itself is offset.
    return { cell.left, cell.top + icon.Height() - kCaptionHeight, cell.left + icon.Width(), cell.top + icon.Height() };
}

CRect CToolGridItem::GetProgressRect(const CRect& cell) const
{
    const GridBox& box = ItemSettings().progressStyle.box;
    if (box.IsSet())
        return box.In(cell);
    // The default bar is 12 pixels tall, inset 7 on the left and 8 on the right: cell (0, 0, 80,
    // 96) gives (7, 62, 72, 74).
    return { cell.left + 7, cell.bottom - 34, cell.right - 8, cell.bottom - 22 };
}

CRect CToolGridItem::GetNameBounds() const
{
    // Truncated from the float bounds written by the last DrawName.
    auto left = static_cast<int>(m_nameBounds.X);
    auto top = static_cast<int>(m_nameBounds.Y);
    return { left, top, static_cast<int>(m_nameBounds.X + m_nameBounds.Width),
        static_cast<int>(m_nameBounds.Y + m_nameBounds.Height) };
}

void CToolGridItem::Assign(const CToolGridItem& other)
{
    // Copies the content fields only; m_marks and m_nameBounds keep their own values.
    m_name = other.m_name;
    m_caption = other.m_caption;
    m_iconType = other.m_iconType;
    m_iconId = other.m_iconId;
    m_iconPath = other.m_iconPath;
    m_iconImage = other.m_iconImage;
    m_iconSource = other.m_iconSource;
    m_percent = other.m_percent;
    m_progressMode = other.m_progressMode;
    m_toolId = other.m_toolId;
}

void CToolGridItem::Draw(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover, int nameHover)
{
    const auto& layers = ItemSettings().layers;
    // Layer ids are walked in numeric order, so a higher layer paints over a lower one; ids with
    // no entry are skipped.
    for (int layer = GridLayerIcon; layer <= GridLayerHover; ++layer) {
        auto painter = layers.find(layer);
        if (painter != layers.end())
            (this->*(painter->second))(window, dc, cell, band, badge, hover);
    }
    // Name and progress are outside the table and always paint last; the mark arguments come from
    // the caller, not from m_marks.
    DrawName(window, dc, cell, nameHover);
    DrawProgress(dc, cell);
}

void CToolGridItem::DrawIconLayer(HWND, CDC* dc, const CRect& cell, int, int, int) const
{
    std::unique_ptr<Bitmap> icon = LoadElementImage(m_iconSource, m_iconId, m_iconType, m_iconPath, m_iconImage.get());
    if (icon)
        DrawImageFit(dc, GetIconRect(cell), icon.get());
}

void CToolGridItem::DrawBadgeLayer(HWND, CDC* dc, const CRect& cell, int, int badge, int) const
{
    if (badge == 1)
        DrawMark(dc, GetIconRect(cell), ItemSettings().marks.badge);
}

void CToolGridItem::DrawBandLayer(HWND, CDC* dc, const CRect& cell, int band, int, int) const
{
    const GridMarkImages& marks = ItemSettings().marks;
    // Band 1 draws the first band image, 2 the second, any other value nothing.
    if (band == 1)
        DrawMark(dc, GetIconRect(cell), marks.band);
    else if (band == 2)
        DrawMark(dc, GetIconRect(cell), marks.secondBand);
}

void CToolGridItem::DrawCaptionLayer(HWND window, CDC* dc, const CRect& cell, int, int, int) const
{
    CRect box = GetCaptionRect(cell);
    if (!HasArea(box))
        return;
    SkinTextElement element = TextIn(box, m_caption, ItemSettings().captionStyle);
    DrawSkinText(window, dc->GetSafeHdc(), &element);
}

void CToolGridItem::DrawHoverLayer(HWND, CDC* dc, const CRect& cell, int, int, int hover) const
{
    const GridMarkImages& marks = ItemSettings().marks;
    // Hover marks cover the item box rather than the icon; while downloading, hover 1 uses the
    // busy image.
    if (hover == 1)
        DrawMark(dc, GetItemRect(cell), m_progressMode == GridProgressDownloading ? marks.busyHover : marks.hover);
    else if (hover == 2)
        DrawMark(dc, GetItemRect(cell), marks.secondHover);
}

void CToolGridItem::DrawName(HWND window, CDC* dc, const CRect& cell, int nameHover)
{
    CRect box = GetNameRect(cell);
    if (!HasArea(box))
        return;
    const GridTextStyle& style = ItemSettings().nameStyle;
    SkinTextElement element = TextIn(box, m_name, style);
    // Hovering replaces the colour and sets underline alone, so a bold name loses its bold.
    if (nameHover == 1) {
        element.colour = style.hoverColour;
        element.style = FontStyleUnderline;
    }
    // Kept for GetNameBounds, which is why Draw and DrawName are not const.
    m_nameBounds = DrawSkinText(window, dc->GetSafeHdc(), &element);
}

void CToolGridItem::DrawProgress(CDC* dc, const CRect& cell) const
{
    if (m_progressMode != GridProgressDownloading)
        return;
    CRect bar = GetProgressRect(cell);
    COLORREF barColour = ItemSettings().progressStyle.barColour;
    DrawRoundFrame(dc, { barColour, kProgressInside }, 0, 0, bar.left, bar.top, bar.right, bar.bottom);
    // The label the bar could carry is left out: at 12 pixels it would
    // cover the bar it describes.
    int filled = (bar.Width() - 4) * m_percent / 100;
    Graphics graphics(dc->GetSafeHdc());
    SolidBrush fill { Color(OpaqueFromColorref(barColour)) };
    // The fill sits 2 pixels inside the frame: the default 65-pixel bar at 40 percent fills (65 -
    // 4) * 40 / 100 = 24 pixels.
    graphics.FillRectangle(&fill, bar.left + 2, bar.top + 2, filled, bar.Height() - 4);
}

// Saves any enclosing instance's pointer so nested ones restore it on exit; the cached images are
// freed with the object.
MarkImagesForOnePaint::MarkImagesForOnePaint()
    : m_outer(t_paintMarks)
{
    t_paintMarks = &m_images;
}

MarkImagesForOnePaint::~MarkImagesForOnePaint()
{
    t_paintMarks = m_outer;
}

void DrawImageFit(CDC* dc, const CRect& box, Bitmap* image)
{
    if (!dc || !image)
        return;
    auto width = static_cast<INT>(image->GetWidth());
    auto height = static_cast<INT>(image->GetHeight());
    Graphics graphics(dc->GetSafeHdc());
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    // Each axis takes the smaller of box and image, at the box's top-left: a 32 by 32 image in a
    // 64 by 64 box draws unscaled, a 128 by 32 one is squeezed to 64 by 32.
    Rect dest(box.left, box.top, std::min(box.Width(), width), std::min(box.Height(), height));
    graphics.DrawImage(image, dest, 0, 0, width, height, UnitPixel);
}
