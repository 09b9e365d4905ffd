#pragma once

// The DC object behind an HDC, and the painter that gives a cairo context
// onto a DC's pixels: for the platform layer's own drawing (the graphics
// calls and the browser control), never for the system's code.

#include "platform/base/Lock.h"
#include "platform/gfx/CairoObjects.h"
#include "platform/gfx/GdiHandleTable.h"

#include <optional>

using cairo_t = struct _cairo;

namespace platform::gfx {

enum class DcKind {
    // Draws into a window's surface.
    Window,
    // Draws into the bitmap it selects.
    Memory,
};

struct DeviceContext final : GdiObject {
    explicit DeviceContext(DcKind kind)
        : GdiObject(GdiKind::DeviceContext)
        , memory(kind == DcKind::Memory)
    {
    }

    const bool memory;
    // Guards every field below.
    mutable platform::Lock lock;
    std::shared_ptr<Surface> surface GUARDED_BY(lock);
    std::shared_ptr<BitmapObject> bitmap GUARDED_BY(lock);
    POINT origin GUARDED_BY(lock) { 0, 0 };
    // Surface coordinates; none means the whole surface.
    std::optional<Region> clip GUARDED_BY(lock);

    HBITMAP selectedBitmap GUARDED_BY(lock) = nullptr;
    HBRUSH brush GUARDED_BY(lock) = nullptr;
    HPEN pen GUARDED_BY(lock) = nullptr;
    HFONT font GUARDED_BY(lock) = nullptr;
    COLORREF textColour GUARDED_BY(lock) = 0;
    COLORREF backgroundColour GUARDED_BY(lock) = 0xFFFFFF;
    int backgroundMode GUARDED_BY(lock) = 2; // OPAQUE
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
// Drawing touched the target's clip, or only `logical` (DC coordinates)
// within it.
void AddTargetDamageLocked(const DcTarget& target, const std::optional<RECT>& logical) REQUIRES(target.surface->Lock());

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
    cairo_t* cr() const { return m_cr.get(); }
    // Only when the painter is valid.
    DeviceContext& dc() const { return *m_dc; }

private:
    std::shared_ptr<DeviceContext> m_dc;
    std::optional<DcTarget> m_target;
    std::optional<platform::LockGuard> m_surfaceLock;
    CairoContext m_cr;
};

// Sets the cairo source to an opaque COLORREF.
void SetSourceColour(cairo_t* cr, COLORREF colour);

} // namespace platform::gfx
