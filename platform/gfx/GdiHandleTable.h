#pragma once

// The process-wide table behind every GDI handle (DCs, bitmaps, brushes,
// pens, fonts, regions, icons). Handle values come from one counter and are
// never reused, so a stale handle finds nothing and its call fails
// harmlessly. Objects are shared: a DC keeps the bitmap it draws into alive
// even after the bitmap's handle was deleted. Thread-safe.

#include "platform/base/Lock.h"
#include "platform/base/WinTypes.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"

#include <memory>
#include <string>

namespace platform::gfx {

enum class GdiKind { DeviceContext, Bitmap, Brush, Pen, Font, Region, Icon };

struct GdiObject {
    explicit GdiObject(GdiKind kind)
        : kind(kind)
    {
    }
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const GdiKind kind;
    // Stock objects survive DeleteObject.
    bool stock = false;
};

// 32-bit pixels; a surface holds them, so a DC onto a bitmap and a DC onto
// a window draw the same way.
struct BitmapObject final : GdiObject {
    explicit BitmapObject(std::shared_ptr<Surface> pixels)
        : GdiObject(GdiKind::Bitmap)
        , pixels(std::move(pixels))
    {
    }
    const std::shared_ptr<Surface> pixels;
};

struct BrushObject final : GdiObject {
    BrushObject(COLORREF colour, bool hollow)
        : GdiObject(GdiKind::Brush)
        , colour(colour)
        , hollow(hollow)
    {
    }
    const COLORREF colour;
    const bool hollow;
};

struct PenObject final : GdiObject {
    PenObject(int style, int width, COLORREF colour)
        : GdiObject(GdiKind::Pen)
        , style(style)
        , width(width)
        , colour(colour)
    {
    }
    const int style;
    const int width;
    const COLORREF colour;
};

// What a font was created from; the text layout maps it to an installed face.
struct FontSpec {
    LONG height = 0;
    LONG weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    std::string faceName; // GBK, as given
};

struct FontObject final : GdiObject {
    explicit FontObject(FontSpec spec)
        : GdiObject(GdiKind::Font)
        , spec(std::move(spec))
    {
    }
    const FontSpec spec;
};

struct RegionObject final : GdiObject {
    explicit RegionObject(Region region)
        : GdiObject(GdiKind::Region)
        , region(std::move(region))
    {
    }
    // Guarded by the object's own lock: CombineRgn may write a region that
    // another thread reads.
    platform::Lock lock;
    Region region GUARDED_BY(lock);
};

// Colour pixels with their alpha, and the mask the platform pairs with them.
struct IconObject final : GdiObject {
    IconObject(std::shared_ptr<Surface> colour, std::shared_ptr<Surface> mask)
        : GdiObject(GdiKind::Icon)
        , colour(std::move(colour))
        , mask(std::move(mask))
    {
    }
    const std::shared_ptr<Surface> colour;
    const std::shared_ptr<Surface> mask;
};

class GdiTable {
public:
    static GdiTable& Instance();

    std::uint32_t Add(std::shared_ptr<GdiObject> object);
    std::shared_ptr<GdiObject> Find(std::uint32_t value) const;
    // False for unknown handles and stock objects (which stay).
    bool Remove(std::uint32_t value);

    template <typename T>
    std::shared_ptr<T> Get(std::uint32_t value, GdiKind kind) const
    {
        auto object = Find(value);
        if (!object || object->kind != kind)
            return nullptr;
        return std::static_pointer_cast<T>(object);
    }

    size_t CountForTesting() const;

private:
    GdiTable() = default;
    struct State;
    State& state() const;
};

template <typename Handle>
Handle AddGdiObject(std::shared_ptr<GdiObject> object)
{
    return HandleFromValue<Handle>(GdiTable::Instance().Add(std::move(object)));
}

std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap);
std::shared_ptr<BrushObject> FindBrush(HBRUSH brush);
std::shared_ptr<PenObject> FindPen(HPEN pen);
std::shared_ptr<FontObject> FindFont(HFONT font);
std::shared_ptr<RegionObject> FindRegion(HRGN region);
std::shared_ptr<IconObject> FindIcon(HICON icon);

// A new bitmap handle over `pixels`.
HBITMAP CreateBitmapHandle(std::shared_ptr<Surface> pixels);
// The pixels of a bitmap handle; null for any other handle.
std::shared_ptr<Surface> BitmapPixels(HBITMAP bitmap);

// Regions cross between HRGN objects and the window system by value.
HRGN CreateRegionHandle(Region region);
// False for a handle that is not a region.
bool CopyRegion(HRGN handle, Region& out);

} // namespace platform::gfx
