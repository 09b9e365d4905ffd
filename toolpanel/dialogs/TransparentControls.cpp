/*
 * Answers WM_CTLCOLOR for statics and buttons with a transparent background and the null brush,
 * and passes every other control type the caller's fallback brush unchanged.
 */
#include "toolpanel/dialogs/TransparentControls.h"

#include "platform/gfx/Gdi.h"
#include "platform/window/core/WindowMessages.h"

namespace toolpanel {

HBRUSH TransparentCtlColor(CDC* dc, UINT ctlColor, HBRUSH fallback)
{
    if (ctlColor != CTLCOLOR_STATIC && ctlColor != CTLCOLOR_BTN)
        return fallback;
    dc->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

} // namespace toolpanel
