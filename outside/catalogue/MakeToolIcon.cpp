// Draws a demo catalogue icon: a 60 x 60 PNG, a rounded tile in the tool's
// colour with one character of its name on it, in the box's Song face.
//
//   MakeToolIcon <output.png> <RRGGBB> <character (UTF-8)>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The icon's side in pixels; the tile's inset, the gradient's ends and the character's centring
// are all measured from it.
constexpr int kSize = 60;

// Traces a rounded square inset from every edge as four quarter arcs, clockwise from the top
// right, each centred `radius` in from its corner. With inset 3 and radius 11 the tile spans 3 to
// 57 and the corner centres sit at 14 and 46.
void RoundedTile(cairo_t* cairo, double inset, double radius)
{
    const double low = inset;
    const double high = kSize - inset;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, high - radius, low + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, high - radius, high - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, low + radius, high - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, low + radius, low + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakeToolIcon <output.png> <RRGGBB> <character>\n");
        return 2;
    }
    // Base 16, so "RRGGBB" splits into one byte per channel, each scaled to 0..1.
    const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
    const double red = ((rgb >> 16) & 0xFF) / 255.0;
    const double green = ((rgb >> 8) & 0xFF) / 255.0;
    const double blue = (rgb & 0xFF) / 255.0;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cairo = cairo_create(surface);

    RoundedTile(cairo, 3, 11);
    // The gradient runs down the tile: the top stop mixes 65% of the colour with 0.35 (a channel
    // of 0 becomes 0.35), and the bottom keeps 70% of it.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 3, 0, kSize - 3);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.35 + red * 0.65, 0.35 + green * 0.65, 0.35 + blue * 0.65);
    cairo_pattern_add_color_stop_rgb(fill, 1, red * 0.7, green * 0.7, blue * 0.7);
    cairo_set_source(cairo, fill);
    // Keeps the path so the white outline strokes the same rounded square.
    cairo_fill_preserve(cairo);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.55);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);

    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_from_string("AR PL UMing CN Bold 24px");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, argv[3], -1);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Centred on the layout's pixel size; the dark copy drawn first, 1 by 1.5 pixels lower right,
    // shows as a shadow beneath the white one.
    const double x = (kSize - width) / 2.0;
    const double y = (kSize - height) / 2.0;
    cairo_move_to(cairo, x + 1, y + 1.5);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.35);
    pango_cairo_show_layout(cairo, layout);
    cairo_move_to(cairo, x, y);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);

    cairo_destroy(cairo);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "MakeToolIcon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
