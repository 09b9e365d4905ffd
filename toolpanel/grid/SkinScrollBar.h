#pragma once

// The tool grid's scroll bar, drawn entirely from one small strip image:
// two arrows, two track parts and a thumb, each normal, hovered or
// pressed, with press-and-hold repetition. It keeps its own scroll
// information (SBM_SETSCROLLINFO and SBM_GETSCROLLINFO) and tells its
// parent with WM_VSCROLL (WM_HSCROLL for a horizontal bar) as a system bar
// would, so its parent treats it like one.
//
// The strip is a square of 3 x 3 cells: columns arrow (pointing up), thumb,
// track; rows normal, hovered, pressed. Without a strip nothing is painted
// but the bar still scrolls.
//
// A press ends at the button's release or when the bar loses the capture
// (another window takes it, or WM_CANCELMODE's default handling releases
// it): the repeat
// timers stop and the parts go back to normal.
//
// User-interface thread only.

#include "toolpanel/grid/ScrollBarGeometry.h"

#include "platform/framework/controls/ControlWrappers.h"
#include "platform/gfx/Gdiplus.h"

#include <map>
#include <memory>

class CSkinScrollBar : public CScrollBar {
public:
    CSkinScrollBar();
    ~CSkinScrollBar() override;

    // The strip from the current module's resources; when it does not
    // load the bar has no strip and keeps its other settings.
    void SetImage(UINT resourceId, const CString& type, int corner, int minThumb);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Ids of the press-and-hold timers.
    static constexpr UINT_PTR RepeatTimer = 100;
    static constexpr UINT_PTR RepeatDelayTimer = 200;

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnMouseLeave();
    void OnCaptureChanged(CWnd* window);

    DECLARE_MESSAGE_MAP()

private:
    toolpanel::grid::ScrollBarShape Shape() const;
    CRect PartRect(int part) const;
    int HitPart(CPoint point) const;
    void SendScroll(WORD code, WORD position) const;
    // Ends a press: timers stopped, the thumb's drag over, no part pressed.
    void EndPress();
    std::unique_ptr<Gdiplus::Bitmap> GetPartImage(int part, int state) const;
    void DrawPart(CDC* dc, int part, int state) const;
    void DrawThumb(CDC* dc, int state) const;

    toolpanel::grid::ScrollState m_info;
    int m_partSize = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_strip;
    int m_pressedPart = toolpanel::grid::ScrollPartNone;
    // Set by a press on an arrow or a track part; never cleared.
    BOOL m_armed = FALSE;
    // 0 normal, 1 hovered, 2 pressed.
    std::map<int, int> m_partStates;
    BOOL m_trackingLeave = FALSE;
    BOOL m_repeating = FALSE;
    CPoint m_dragStart;
    int m_dragStartPosition = 0;
    int m_corner = 3;
    int m_minThumb = 8;
};
