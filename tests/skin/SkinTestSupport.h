#pragma once

// Small helpers the skin control tests share.

#include "platform/base/CodePage.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "skin/painter/SkinRecords.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Serves the calling thread's queue (and so a worker's sends to it) until
// `done` holds; a generous bound keeps a broken worker from hanging the
// suite.
inline bool PumpUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        platform::window::automation::PumpUntilIdle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Whether the window's region holds the point (window coordinates).
inline bool RegionHas(HWND window, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool inside = GetWindowRgn(window, region) != 0 && PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

// A black 9-point Song text element in the box (x, y, width, height).
inline SkinTextElement SongText(const CString& text, float x, float y, float width, float height, int alignment = 0)
{
    SkinTextElement element;
    element.text = text;
    element.fontFace = GBK("宋体");
    element.size = 9;
    element.colour = 0xFF000000;
    element.x = x;
    element.y = y;
    element.width = width;
    element.height = height;
    element.alignment = alignment;
    return element;
}

} // namespace testsupport
