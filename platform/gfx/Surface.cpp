#include "platform/gfx/Surface.h"

#include <cairo.h>

#include <algorithm>

namespace platform::gfx {

std::shared_ptr<Surface> Surface::Create(int width, int height)
{
    return std::shared_ptr<Surface>(new Surface(std::max(width, 1), std::max(height, 1)));
}

Surface::Surface(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
}

Surface::~Surface()
{
    cairo_surface_destroy(m_surface);
}

int Surface::Width() const
{
    return cairo_image_surface_get_width(m_surface);
}

int Surface::Height() const
{
    return cairo_image_surface_get_height(m_surface);
}

void Surface::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == Width() && height == Height())
        return;
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(resized);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(m_surface);
    m_surface = resized;
}

} // namespace platform::gfx
