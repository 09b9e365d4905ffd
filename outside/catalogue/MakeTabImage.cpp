// Draws a browser panel tab's image for a box's tab file: the built-in tab
// face with its mark, and the tab's label beside the mark in the box's Song
// face (the panel clears the tab buttons' own text, so the image carries it).
//
//   MakeTabImage <face.png> <output.png> <label (UTF-8)>

#include "platform/gfx/FontFaces.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

namespace {

// The marks of the built-in faces end before this column.
constexpr int kLabelLeft = 24;
constexpr int kRightMargin = 3;
constexpr int kLabelPixels = 12;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakeTabImage <face.png> <output.png> <label>\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "MakeTabImage: cannot read %s\n", argv[1]);
        cairo_surface_destroy(surface);
        return 1;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_t* cairo = cairo_create(surface);

    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, platform::gfx::MapFontFace("宋体").c_str());
    pango_font_description_set_absolute_size(font, kLabelPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, argv[3], -1);
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    // A long label shrinks to the room beside the mark rather than spill.
    const int room = width - kLabelLeft - kRightMargin;
    if (textWidth > room) {
        pango_font_description_set_absolute_size(font, kLabelPixels * PANGO_SCALE * room / textWidth);
        pango_layout_set_font_description(layout, font);
        pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    }
    pango_font_description_free(font);
    cairo_move_to(cairo, kLabelLeft + (room - textWidth) / 2, (height - textHeight) / 2 + 1);
    cairo_set_source_rgb(cairo, 0x1E / 255.0, 0x3C / 255.0, 0x6E / 255.0);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);

    cairo_destroy(cairo);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "MakeTabImage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
