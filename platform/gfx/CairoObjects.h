#pragma once

// Owners of cairo objects: each frees its object when it goes out of scope.
// `.get()` hands the raw pointer to cairo calls.

#include <cairo.h>

#include <memory>

namespace platform::gfx {

struct CairoFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using CairoContext = std::unique_ptr<cairo_t, CairoFree>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoFree>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoFree>;

} // namespace platform::gfx
