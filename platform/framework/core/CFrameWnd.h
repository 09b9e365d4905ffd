#pragma once

// The framework's frame window: a window object that frees itself when its
// window is gone. An object that lives inside another one overrides
// PostNcDestroy to keep it.

#include "platform/framework/core/CWnd.h"

// The framework's frame-window class for CreateEx (CS_DBLCLKS, CS_HREDRAW,
// CS_VREDRAW, arrow cursor, no background brush).
constexpr const char* AFX_WNDFRAMEORVIEW = "AfxFrameOrView";

class CFrameWnd : public CWnd {
protected:
    // Frame windows are made with new; the window's end deletes them.
    void PostNcDestroy() override;
};
