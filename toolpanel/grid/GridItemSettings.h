#pragma once

// The settings every cell of every tool grid of the process shares: the
// icon and item boxes within a cell, the hand cursor over names, the mark
// images, the text styles of names, captions and the progress bar, and
// the table of layer painters. The panel sets them once through the
// grid's setters; the cells read them at every draw.
//
// User-interface thread only: the grid, its cells and the panel that sets
// them up all run there.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/framework/core/CRect.h"
#include "platform/gfx/GdiplusTypes.h"

#include <map>

class CDC;
class CToolGridItem;

// A box within a cell, from the cell's top-left corner.
struct GridBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsSet() const { return width != 0 && height != 0; }
    // The box moved onto the cell.
    CRect In(const RECT& cell) const { return { cell.left + x, cell.top + y, cell.left + x + width, cell.top + y + height }; }
};

// How a cell's name or caption is written.
struct GridTextStyle {
    GridTextStyle();
    CString fontFace;
    Gdiplus::ARGB colour = 0xFF000000;
    Gdiplus::ARGB hoverColour = 0xFF0000FF;
    // Vertical and horizontal centre.
    int alignment = 0x14;
    float size = 9.0f;
    // Non-zero writes bold.
    int style = 0;
    GridBox box;
};

// The download bar over the lower part of the icon.
struct GridProgressStyle {
    GridProgressStyle();
    GridBox box;
    COLORREF barColour = 0x38210B;
    Gdiplus::ARGB textColour = 0xFF000000;
    CString fontFace;
    float size = 9.0f;
};

// Resource ids of the mark images and their one resource type; id 0 means
// no image.
struct GridMarkImages {
    UINT band = 0;
    UINT hover = 0;
    UINT busyHover = 0;
    UINT secondHover = 0;
    UINT badge = 0;
    UINT secondBand = 0;
    CString type;
};

// The painter of one drawing layer of a cell.
using GridLayerPainter = void (CToolGridItem::*)(HWND window, CDC* dc, const CRect& cell, int band, int badge,
    int hover) const;

// The layers in drawing order.
enum GridLayer : int {
    GridLayerIcon = 0,
    GridLayerBadge = 1,
    GridLayerBand = 2,
    GridLayerCaption = 3,
    GridLayerHover = 4,
};

struct GridItemSettings {
    GridBox iconBox;
    GridBox itemBox;
    HCURSOR handCursor = nullptr;
    GridMarkImages marks;
    GridTextStyle nameStyle;
    GridTextStyle captionStyle;
    GridProgressStyle progressStyle;
    std::map<int, GridLayerPainter> layers;
};

// The process's one set; the hand cursor starts as the system's hand.
GridItemSettings& ItemSettings();

// Fills the layer table: icon, badge, band, caption, hover frame.
void RegisterLayerPainters();
