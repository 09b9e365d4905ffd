#pragma once

// The backing store of one top-level window: premultiplied ARGB32 pixels in
// a cairo image surface. Every DC of that window or of its children is a
// view onto it with an origin and a clip, so transparent children show
// their parent's pixels and reading a window DC reads composed pixels.
// Any thread may draw; hold Lock() while touching the pixels.

#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"
#include "platform/gfx/Region.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

using cairo_surface_t = struct _cairo_surface;

namespace platform::gfx {

class Surface {
public:
    // A transparent surface; sizes below 1 become 1.
    static std::shared_ptr<Surface> Create(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const;
    int Height() const;
    // Keeps the pixels that still fit; new area is transparent. Takes the
    // lock.
    void Resize(int width, int height);

    platform::Lock& Lock() const RETURN_CAPABILITY(m_lock) { return m_lock; }
    // Valid until the next Resize; use under Lock().
    cairo_surface_t* Cairo() const { return m_surface; }

    // The pixel as stored (premultiplied 0xAARRGGBB); 0 outside. Takes the
    // lock.
    std::uint32_t Pixel(int x, int y) const;
    // Fills every pixel with one premultiplied value. Takes the lock.
    void Fill(std::uint32_t pixel);

    // Damage: the pixels changed since a presenter last took them, so that
    // it sends only those to the screen. Recorded only while a listener is
    // set; the listener runs under Lock() when damage arrives on a clean
    // surface and must only record and wake. Null stops the recording.
    // Takes the lock.
    void SetDamageListener(std::function<void()> listener) EXCLUDES(m_lock);
    // `area` (surface pixels) changed. Drawing through a DC, Fill and
    // Resize record their own damage.
    void AddDamageLocked(const Region& area) REQUIRES(m_lock);
    // The damage so far, leaving none.
    Region TakeDamageLocked() REQUIRES(m_lock);

    // The window behind the surface is gone: DCs onto it draw nothing from
    // now on. Thread-safe.
    void MarkDestroyed() { m_destroyed = true; }
    bool IsDestroyed() const { return m_destroyed; }

private:
    Surface(int width, int height);
    mutable platform::Lock m_lock;
    cairo_surface_t* m_surface = nullptr;
    std::atomic<bool> m_destroyed = false;
    std::function<void()> m_damageListener GUARDED_BY(m_lock);
    Region m_damage GUARDED_BY(m_lock);
};

// A DC onto `surface`: logical (0, 0) lies at `origin` (surface pixels) and
// drawing is clipped to `clip` (surface coordinates). The surface lives as
// long as the DC. Release it with ReleaseSurfaceDC.
// A DC whose surface was marked destroyed stays valid but draws nothing.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region& clip);
// Moves an existing surface DC (its window moved or its visible part
// changed); FALSE for any other handle.
BOOL UpdateSurfaceDC(HDC dc, POINT origin, const Region& clip);
BOOL ReleaseSurfaceDC(HDC dc);

} // namespace platform::gfx
