#pragma once

// A set of pixels as banded rectangles (pixman). The value type behind HRGN
// objects, window regions, update regions and clips. Not thread-safe; copy
// it to share.

#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

namespace platform::gfx {

class Region {
public:
    Region();
    explicit Region(const RECT& rect);
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(Region&& other) noexcept;

    // An ellipse inscribed in `bounds`, rasterised as one rectangle per
    // scanline; right and bottom edges are excluded.
    static Region Ellipse(const RECT& bounds);
    static Region FromRects(const std::vector<RECT>& rects);

    bool IsEmpty() const;
    bool Contains(int x, int y) const;
    // Bounding box; all zero when empty.
    RECT Bounds() const;
    std::vector<RECT> Rects() const;
    bool operator==(const Region& other) const;

    void Union(const Region& other);
    void Intersect(const Region& other);
    void Subtract(const Region& other);
    void Xor(const Region& other);
    void Offset(int dx, int dy);
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::gfx
