#pragma once

// The colour answer of the tool panel's dialogs for their statics and check
// boxes: no background of their own over the skin or the grid.

#include "platform/framework/gdi/CDC.h"

namespace toolpanel {

// For a static-coloured control (a static or a check box): a transparent
// background and the null brush. Otherwise `fallback`.
HBRUSH TransparentCtlColor(CDC* dc, UINT ctlColor, HBRUSH fallback);

} // namespace toolpanel
