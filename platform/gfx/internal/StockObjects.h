#pragma once

// The stock objects, made once per process and never deleted.

#include "platform/base/WinTypes.h"

namespace platform::gfx {

struct StockObjects {
    HBRUSH whiteBrush;
    HBRUSH nullBrush;
    HPEN blackPen;
    HFONT systemFont;
    HFONT guiFont;
    // A memory DC's bitmap before it selects one of its own (1 x 1).
    HBITMAP defaultBitmap;
};

const StockObjects& Stock();

} // namespace platform::gfx
