/*
 * Keeps each fetched resource under its requested address and turns image bytes into premultiplied
 * cairo surfaces on first use. Each surface is cached, including a null one for an image left out,
 * so an address is decoded at most once. m_pixels sums the pixels of every surface made. Both the
 * header's announced size and the decoded size must fit under kMaxPagePixels before a surface is
 * built.
 */
#include "platform/browser/internal/page/PageResources.h"

#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageSurfaces.h"

#include <cairo.h>

#include <cstring>
#include <span>

namespace platform::browser {

namespace {

// The pixel count an image's header announces, read before anything is
// decoded; 0 when the header is not one of a known format.
std::uint64_t AnnouncedPixels(const std::string& bytes)
{
    auto byte = [&](size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])); };
    // PNG: width and height are big-endian at bytes 16 and 20; GIF: little-endian at bytes 6 and
    // 8. E.g. a 100 by 50 PNG gives 5000. Any other format gives 0, so Image never decodes it.
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        const std::uint64_t width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
        const std::uint64_t height = byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23);
        return width * height;
    }
    if (bytes.size() >= 10 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return (byte(6) | byte(7) << 8) * (byte(8) | byte(9) << 8);
    return 0;
}

} // namespace

void PageResources::Add(FetchResult result)
{
    // The key is copied first because result is moved into the map; a later result for the same
    // address replaces the earlier one.
    std::string url = result.url;
    m_fetched.insert_or_assign(std::move(url), std::move(result));
}

const std::string* PageResources::Bytes(const std::string& url) const
{
    const auto found = m_fetched.find(url);
    if (found == m_fetched.end() || found->second.status != FetchStatus::Ok)
        return nullptr;
    return &found->second.body;
}

cairo_surface_t* PageResources::Image(const std::string& url)
{
    const auto known = m_images.find(url);
    if (known != m_images.end())
        return known->second.get();
    platform::gfx::CairoSurface surface;
    if (const std::string* bytes = Bytes(url)) {
        gfx::DecodedImage image;
        const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
        const std::uint64_t announced = AnnouncedPixels(*bytes);
        if (announced > 0 && m_pixels + announced <= kMaxPagePixels
            && gfx::DecodeImage(data, image) == gfx::DecodeStatus::Ok && !image.frames.empty()
            && m_pixels + static_cast<std::uint64_t>(image.width) * image.height <= kMaxPagePixels) {
            surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
            // Cairo needs flush before its data is written directly and mark_dirty after. Its
            // ARGB32 is premultiplied, hence Premultiply on each pixel, and rows are stride bytes
            // apart, not width * 4.
            cairo_surface_flush(surface.get());
            unsigned char* target = cairo_image_surface_get_data(surface.get());
            const int stride = cairo_image_surface_get_stride(surface.get());
            const auto& straight = image.frames.front().pixels;
            for (int y = 0; y < image.height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<size_t>(y) * stride);
                for (int x = 0; x < image.width; ++x)
                    row[x] = gfx::Premultiply(straight[static_cast<size_t>(y) * image.width + x]);
            }
            cairo_surface_mark_dirty(surface.get());
            m_pixels += static_cast<std::uint64_t>(image.width) * image.height;
        }
    }
    cairo_surface_t* raw = surface.get();
    m_images.emplace(url, std::move(surface));
    return raw;
}

} // namespace platform::browser
