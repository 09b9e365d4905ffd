/*
 * Keeps every GDI object in one locked map from 32-bit handle values to shared objects. Add hands
 * out the next counter value. Find returns a shared reference that outlives a later Remove. Remove
 * refuses stock objects and lets the removed object die only after the lock is released. The typed
 * Find functions go through Get, which yields null when the stored kind differs, and the bitmap
 * and region helpers build on them.
 */
#include "platform/gfx/GdiHandleTable.h"

#include "platform/base/Lock.h"

#include <unordered_map>

namespace platform::gfx {

struct GdiTable::State {
    mutable platform::Lock lock;
    // Starts well above zero so that a small integer mistaken for a handle
    // finds nothing.
    std::uint32_t next GUARDED_BY(lock) = 0x10000;
    std::unordered_map<std::uint32_t, std::shared_ptr<GdiObject>> objects GUARDED_BY(lock);
};

GdiTable& GdiTable::Instance()
{
    // Allocated and never destroyed, so calls made while static objects are being destroyed still
    // find the table.
    static auto* table = new GdiTable();
    return *table;
}

GdiTable::State& GdiTable::state() const
{
    static auto* state = new State();
    return *state;
}

std::uint32_t GdiTable::Add(std::shared_ptr<GdiObject> object)
{
    State& s = state();
    platform::LockGuard guard(s.lock);
    // Each Add takes the next value, so no two live objects share one.
    std::uint32_t value = s.next++;
    s.objects.emplace(value, std::move(object));
    return value;
}

std::shared_ptr<GdiObject> GdiTable::Find(std::uint32_t value) const
{
    State& s = state();
    platform::LockGuard guard(s.lock);
    auto it = s.objects.find(value);
    // A copy of the shared pointer is returned, keeping the object alive after a concurrent
    // Remove.
    return it == s.objects.end() ? nullptr : it->second;
}

bool GdiTable::Remove(std::uint32_t value)
{
    std::shared_ptr<GdiObject> removed;
    State& s = state();
    {
        platform::LockGuard guard(s.lock);
        auto it = s.objects.find(value);
        if (it == s.objects.end() || it->second->stock)
            return false;
        removed = std::move(it->second);
        s.objects.erase(it);
    }
    // `removed` dies here, outside the lock: a DC's destructor releases
    // further objects.
    return true;
}

size_t GdiTable::CountForTesting() const
{
    State& s = state();
    platform::LockGuard guard(s.lock);
    return s.objects.size();
}

std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap)
{
    // Get checks the kind, so a pen handle passed here finds nothing.
    return GdiTable::Instance().Get<BitmapObject>(HandleValue(bitmap), GdiKind::Bitmap);
}

std::shared_ptr<BrushObject> FindBrush(HBRUSH brush)
{
    return GdiTable::Instance().Get<BrushObject>(HandleValue(brush), GdiKind::Brush);
}

std::shared_ptr<PenObject> FindPen(HPEN pen)
{
    return GdiTable::Instance().Get<PenObject>(HandleValue(pen), GdiKind::Pen);
}

std::shared_ptr<FontObject> FindFont(HFONT font)
{
    return GdiTable::Instance().Get<FontObject>(HandleValue(font), GdiKind::Font);
}

std::shared_ptr<RegionObject> FindRegion(HRGN region)
{
    return GdiTable::Instance().Get<RegionObject>(HandleValue(region), GdiKind::Region);
}

std::shared_ptr<IconObject> FindIcon(HICON icon)
{
    return GdiTable::Instance().Get<IconObject>(HandleValue(icon), GdiKind::Icon);
}

HBITMAP CreateBitmapHandle(std::shared_ptr<Surface> pixels)
{
    return AddGdiObject<HBITMAP>(std::make_shared<BitmapObject>(std::move(pixels)));
}

std::shared_ptr<Surface> BitmapPixels(HBITMAP bitmap)
{
    auto object = FindBitmap(bitmap);
    return object ? object->pixels : nullptr;
}

HRGN CreateRegionHandle(Region region)
{
    return AddGdiObject<HRGN>(std::make_shared<RegionObject>(std::move(region)));
}

bool CopyRegion(HRGN handle, Region& out)
{
    auto object = FindRegion(handle);
    if (!object)
        return false;
    // The region is copied under its own lock, so the caller works on a value that other threads
    // cannot change.
    platform::LockGuard guard(object->lock);
    out = object->region;
    return true;
}

} // namespace platform::gfx
