#pragma once

// One cell of the tool grid: a tool's icon, a short caption over the
// icon's lower edge, the tool's name under it, the marks the panel sets (a
// dark band under the caption, a corner badge), the hover frame the grid
// sets, and a progress bar while the tool downloads.
//
// A cell knows nothing of tool states: it shows a bar only while its
// progress mode says "downloading", which changes through SetProgress and
// SetPaused alone. Geometry and styles are the process-wide settings of
// GridItemSettings.h. Every draw decodes the images it shows again and
// frees them afterwards; only the icon image object is kept, shared by
// copies of the cell and never written to. A grid's paint shares the mark
// images among its cells (MarkImagesForOnePaint).
//
// User-interface thread only.

#include "toolpanel/grid/GridItemSettings.h"

#include "skin/painter/SkinRecords.h"

#include "platform/base/CString.h"
#include "platform/framework/core/CRect.h"
#include "platform/gfx/GdiplusTypes.h"

#include <map>
#include <memory>

class CDC;

namespace Gdiplus {
class Bitmap;
}

// The three marks of a cell.
struct GridItemMarks {
    int band = 1;
    int badge = 0;
    int hover = 0;
};

// What the progress bar shows.
enum GridProgressMode : int {
    GridProgressNone = 0,
    GridProgressDownloading = 1,
    GridProgressPaused = 2,
};

class CToolGridItem {
public:
    CToolGridItem() = default;
    virtual ~CToolGridItem();
    CToolGridItem(const CToolGridItem&) = default;
    CToolGridItem& operator=(const CToolGridItem&) = default;
    CToolGridItem(CToolGridItem&&) = default;
    CToolGridItem& operator=(CToolGridItem&&) = default;

    // A cell whose icon is the file at `iconPath` (its resource fallback is
    // none), or a copy of `image` (no icon when the copy fails).
    static CToolGridItem WithIconFile(const CString& iconPath, const CString& caption, const CString& name, int toolId);
    static CToolGridItem WithIconImage(const Gdiplus::Bitmap* image, const CString& caption, const CString& name,
        int toolId);

    int GetToolId() const { return m_toolId; }
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetCaption() const { return m_caption; }

    void SetMarks(int band, int badge);
    GridItemMarks GetMarks() const { return m_marks; }
    void SetHover(int hover) { m_marks.hover = hover; }
    void SetNameHover(int nameHover) { m_nameHover = nameHover; }
    int GetNameHover() const { return m_nameHover; }

    // Shows the bar below 100 percent and hides it at 100.
    void SetProgress(int percent);
    // Hides the bar while paused; shows it again with the last percent.
    void SetPaused(int paused);
    int GetPercent() const { return m_percent; }
    int GetProgressMode() const { return m_progressMode; }

    // The boxes of a cell with these settings.
    CRect GetIconRect(const CRect& cell) const;
    CRect GetItemRect(const CRect& cell) const;
    CRect GetNameRect(const CRect& cell) const;
    CRect GetCaptionRect(const CRect& cell) const;
    CRect GetProgressRect(const CRect& cell) const;

    // Where the name was drawn last, truncated to whole pixels; empty until
    // the first draw and after a draw that left the name out.
    CRect GetNameBounds() const;
    // Forgets where the name was, for a cell that was not drawn.
    void ForgetNameBounds() { m_nameBounds = {}; }

    // Every layer, then the name, then the progress bar.
    void Draw(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover, int nameHover);

    // Takes over everything but the marks and the name-hover state.
    void Assign(const CToolGridItem& other);

    // The layer painters (see RegisterLayerPainters).
    void DrawIconLayer(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover) const;
    void DrawBadgeLayer(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover) const;
    void DrawBandLayer(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover) const;
    void DrawCaptionLayer(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover) const;
    void DrawHoverLayer(HWND window, CDC* dc, const CRect& cell, int band, int badge, int hover) const;

private:
    void DrawName(HWND window, CDC* dc, const CRect& cell, int nameHover);
    void DrawProgress(CDC* dc, const CRect& cell) const;
    // The box as the setting gives it, or the fallback of a cell without it.
    CRect BoxOrWholeIcon(const GridBox& box, const CRect& cell) const;

    CString m_iconType;
    UINT m_iconId = 0;
    CString m_iconPath;
    SkinImageObject m_iconImage;
    int m_iconSource = SkinImageSourceResource;
    CString m_caption;
    CString m_name;
    int m_percent = 0;
    int m_progressMode = GridProgressNone;
    int m_toolId = 0;
    GridItemMarks m_marks;
    Gdiplus::RectF m_nameBounds;
    int m_nameHover = 0;
};

// While one lives, the cells drawn on its thread decode each mark image
// once and share it; the images go with it. Outside one, every mark is
// decoded for its one draw.
class MarkImagesForOnePaint {
public:
    MarkImagesForOnePaint();
    ~MarkImagesForOnePaint();
    MarkImagesForOnePaint(const MarkImagesForOnePaint&) = delete;
    MarkImagesForOnePaint& operator=(const MarkImagesForOnePaint&) = delete;

private:
    std::map<UINT, std::unique_ptr<Gdiplus::Bitmap>> m_images;
    std::map<UINT, std::unique_ptr<Gdiplus::Bitmap>>* m_outer;
};

// Draws the whole image at the box's top-left corner: at its own size when
// it fits, squeezed into the box along each axis that it overflows.
void DrawImageFit(CDC* dc, const CRect& box, Gdiplus::Bitmap* image);
