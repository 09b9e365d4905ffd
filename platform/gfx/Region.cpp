/*
 * Wraps a pixman 32-bit region behind a pimpl: every operation maps onto the pixman call of the
 * same meaning, with RECT edges becoming box corners. Each Region owns one initialised pixman
 * region for its whole life, even after being moved from, so no method checks for a null Impl.
 */
#include "platform/gfx/Region.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

namespace platform::gfx {

// Initialises on construction and finalises on destruction; copying is forbidden so that Region
// copies go through pixman_region32_copy.
struct Region::Impl {
    pixman_region32_t region;
    Impl() { pixman_region32_init(&region); }
    ~Impl() { pixman_region32_fini(&region); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

namespace {

pixman_box32_t Box(const RECT& rect)
{
    return pixman_box32_t { rect.left, rect.top, rect.right, rect.bottom };
}

bool IsProper(const RECT& rect)
{
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

Region::Region()
    : m_impl(std::make_unique<Impl>())
{
}

Region::Region(const RECT& rect)
    : Region()
{
    // Empty or inverted rectangles leave the region empty instead of reaching pixman as a huge
    // unsigned size.
    if (IsProper(rect))
        pixman_region32_init_rect(&m_impl->region, rect.left, rect.top, static_cast<unsigned>(rect.right - rect.left),
            static_cast<unsigned>(rect.bottom - rect.top));
}

Region::~Region() = default;

Region::Region(const Region& other)
    : Region()
{
    pixman_region32_copy(&m_impl->region, &other.m_impl->region);
}

Region& Region::operator=(const Region& other)
{
    if (this != &other)
        pixman_region32_copy(&m_impl->region, &other.m_impl->region);
    return *this;
}

Region::Region(Region&& other) noexcept
    : m_impl(std::move(other.m_impl))
{
    // The source gets a fresh empty region so it stays usable.
    other.m_impl = std::make_unique<Impl>();
}

Region& Region::operator=(Region&& other) noexcept
{
    // The swap hands this region's old contents to the source, which frees them when it dies.
    std::swap(m_impl, other.m_impl);
    return *this;
}

Region Region::Ellipse(const RECT& bounds)
{
    std::vector<RECT> rows;
    if (!IsProper(bounds))
        return Region();
    // Each scanline takes the ellipse's half-width at the row's centre, rounded to whole pixels.
    // For bounds 0,0,4,4: row 0 has dy -0.75, half about 1.32 and span 1 to 3; row 1 has dy -0.25,
    // half about 1.94 and span 0 to 4.
    double width = bounds.right - bounds.left;
    double height = bounds.bottom - bounds.top;
    double a = width / 2.0;
    double b = height / 2.0;
    double centreX = bounds.left + a;
    double centreY = bounds.top + b;
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        // The row's span at its vertical centre.
        double dy = (y + 0.5 - centreY) / b;
        // The max keeps rounding from passing a negative value to sqrt.
        double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        auto left = static_cast<LONG>(std::lround(centreX - half));
        auto right = static_cast<LONG>(std::lround(centreX + half));
        if (right > left)
            rows.push_back(RECT { left, y, right, y + 1 });
    }
    return FromRects(rows);
}

Region Region::FromRects(const std::vector<RECT>& rects)
{
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(rects.size());
    for (const auto& rect : rects) {
        if (IsProper(rect))
            boxes.push_back(Box(rect));
    }
    Region result;
    if (!boxes.empty()) {
        // init_rects expects an uninitialised region, so the empty one is finalised first; with no
        // boxes it simply stays empty.
        pixman_region32_fini(&result.m_impl->region);
        pixman_region32_init_rects(&result.m_impl->region, boxes.data(), static_cast<int>(boxes.size()));
    }
    return result;
}

bool Region::IsEmpty() const
{
    return !pixman_region32_not_empty(&m_impl->region);
}

bool Region::Contains(int x, int y) const
{
    return pixman_region32_contains_point(&m_impl->region, x, y, nullptr);
}

RECT Region::Bounds() const
{
    if (IsEmpty())
        return RECT { 0, 0, 0, 0 };
    const pixman_box32_t* box = pixman_region32_extents(&m_impl->region);
    return RECT { box->x1, box->y1, box->x2, box->y2 };
}

std::vector<RECT> Region::Rects() const
{
    int count = 0;
    // The boxes belong to the region, so they are copied out before it can change.
    const pixman_box32_t* boxes = pixman_region32_rectangles(&m_impl->region, &count);
    std::vector<RECT> result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(RECT { boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2 });
    return result;
}

bool Region::operator==(const Region& other) const
{
    return pixman_region32_equal(&m_impl->region, &other.m_impl->region);
}

void Region::Union(const Region& other)
{
    pixman_region32_union(&m_impl->region, &m_impl->region, &other.m_impl->region);
}

void Region::Intersect(const Region& other)
{
    pixman_region32_intersect(&m_impl->region, &m_impl->region, &other.m_impl->region);
}

void Region::Subtract(const Region& other)
{
    pixman_region32_subtract(&m_impl->region, &m_impl->region, &other.m_impl->region);
}

void Region::Xor(const Region& other)
{
    // The intersection is taken from a copy before Union changes this region; the result is (A or
    // B) minus (A and B).
    Region both(*this);
    both.Intersect(other);
    Union(other);
    Subtract(both);
}

void Region::Offset(int dx, int dy)
{
    pixman_region32_translate(&m_impl->region, dx, dy);
}

void Region::Clear()
{
    pixman_region32_clear(&m_impl->region);
}

} // namespace platform::gfx
