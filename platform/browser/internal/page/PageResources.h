#pragma once

// What a page loaded besides itself, by resolved address, and its decoded
// images. Decoded pixels of one page are bounded by `kMaxPagePixels`: an
// image that would pass the bound (or that does not decode) is left out and
// takes no space, as a missing image does. Used on the control's thread.

#include "platform/browser/internal/page/PageFetch.h"
#include "platform/gfx/CairoObjects.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform::browser {

constexpr std::uint64_t kMaxPagePixels = 1u << 24;

class PageResources {
public:
    void Add(FetchResult result);
    // The fetched bytes of a loaded (2xx) address; null otherwise.
    const std::string* Bytes(const std::string& url) const;
    // The decoded image of an address, decoding it on first use; null when
    // it is missing, does not decode or passes the pixel bound.
    cairo_surface_t* Image(const std::string& url);
    std::uint64_t DecodedPixels() const { return m_pixels; }

private:
    std::map<std::string, FetchResult> m_fetched;
    std::map<std::string, platform::gfx::CairoSurface> m_images;
    std::uint64_t m_pixels = 0;
};

} // namespace platform::browser
