#pragma once

// An off-screen bitmap of a window's size in a memory DC, filled with one
// colour, for painting that reaches the window in one copy.

#include "platform/framework/gdi/CDC.h"

class MemoryCanvas {
public:
    MemoryCanvas(CDC* like, int width, int height, COLORREF fill);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    CDC* dc() { return &m_dc; }
    // Copies the whole canvas to `target` at (0, 0).
    void CopyTo(CDC* target);

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr;
    int m_width;
    int m_height;
};
