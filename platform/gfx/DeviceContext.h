#pragma once

// The DC object behind an HDC, and the painter that gives a cairo context
// onto a DC's pixels. Internal to the graphics area.

#include "platform/gfx/GdiHandleTable.h"

#include <optional>

using cairo_t = struct _cairo;

namespace platform::gfx {

struct DeviceContext final : GdiObject {
    DeviceContext()
        : GdiObject(GdiKind::DeviceContext)
    {
    }

    // Guards every field below.
    mutable std::mutex lock;
    // A window DC draws into its window's surface; a memory DC into the
    // bitmap it selects.
    bool memory = false;
    std::shared_ptr<Surface> surface;
    std::shared_ptr<BitmapObject> bitmap;
    POINT origin { 0, 0 };
    // Surface coordinates; none means the whole surface.
    std::optional<Region> clip;

    HBITMAP selectedBitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = 2; // OPAQUE
};

std::shared_ptr<DeviceContext> FindDC(HDC dc);

// Where a DC draws, taken at one moment.
struct DcTarget {
    std::shared_ptr<Surface> surface;
    POINT origin { 0, 0 };
    std::optional<Region> clip;
};
// None for an unknown DC or one whose surface is destroyed.
std::optional<DcTarget> TargetOf(const DeviceContext& dc);

// Applies the DC's clip (surface coordinates) and then its origin to `cr`.
void ApplyTarget(cairo_t* cr, const DcTarget& target);

// A cairo context onto a DC's pixels for the life of the painter, with the
// origin and clip applied and the surface locked. False when the DC cannot
// be drawn into.
class DcPainter {
public:
    explicit DcPainter(HDC dc);
    ~DcPainter();
    DcPainter(const DcPainter&) = delete;
    DcPainter& operator=(const DcPainter&) = delete;

    explicit operator bool() const { return m_cr != nullptr; }
    cairo_t* cr() const { return m_cr; }
    // Only when the painter is valid.
    DeviceContext& dc() const { return *m_dc; }

private:
    std::shared_ptr<DeviceContext> m_dc;
    std::optional<DcTarget> m_target;
    std::unique_lock<std::mutex> m_surfaceLock;
    cairo_t* m_cr = nullptr;
};

// Sets the cairo source to an opaque COLORREF.
void SetSourceColour(cairo_t* cr, COLORREF colour);

} // namespace platform::gfx
