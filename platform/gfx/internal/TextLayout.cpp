/*
 * Lays out and draws text with pango on cairo. Face names are mapped to installed fontconfig
 * families, with answers cached for the process. Each TextLayout builds a pango layout on a
 * per-thread context chosen by hinting and antialias, applies font, decorations and wrapping, then
 * fixes an origin from the box and alignment. Bounds and Draw both work from that origin and the
 * logical extents measured once in the constructor.
 */
#include "platform/gfx/internal/TextLayout.h"

#include "platform/base/Lock.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::gfx {

namespace {

// The family that the names in kSongFaces resolve to, when fontconfig knows it.
constexpr const char* kSongFamily = "AR PL UMing CN";

// The faces the system names, by their Chinese and English names.
constexpr const char* kSongFaces[] = { "宋体", "新宋体", "SimSun", "NSimSun" };

// Grey or no antialiasing; grid-fit means full hinting with hinted metrics, smooth means neither.
cairo_font_options_t* MakeFontOptions(TextHinting hinting, TextAntialias antialias)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias == TextAntialias::None ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    const bool gridFit = hinting == TextHinting::GridFit;
    cairo_font_options_set_hint_style(options, gridFit ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, gridFit ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    return options;
}

bool IsInstalled(const std::string& family)
{
    // The lock and cache are allocated once and never destroyed, so lookups stay usable during
    // static destruction. Negative answers are cached too, so each family costs one fontconfig
    // query.
    static auto* lock = new platform::Lock;
    static auto* known = new std::map<std::string, bool>();
    platform::LockGuard guard(*lock);
    auto it = known->find(family);
    if (it != known->end())
        return it->second;
    bool found = false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Lists fonts matching only the family, keeping just the family field; any match counts as
    // installed.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    known->emplace(family, found);
    return found;
}

// One set of font options per way of rendering, for the process's life.
cairo_font_options_t* FixedFontOptions(TextHinting hinting, TextAntialias antialias)
{
    // Built once on first use and indexed [Smooth][None]: GridFit with no antialias is
    // options[0][1].
    static cairo_font_options_t* const options[2][2] = {
        { MakeFontOptions(TextHinting::GridFit, TextAntialias::Grey), MakeFontOptions(TextHinting::GridFit, TextAntialias::None) },
        { MakeFontOptions(TextHinting::Smooth, TextAntialias::Grey), MakeFontOptions(TextHinting::Smooth, TextAntialias::None) },
    };
    return options[hinting == TextHinting::Smooth][antialias == TextAntialias::None];
}

// Owners of pango's objects.
struct PangoFree {
    void operator()(gpointer object) const { g_object_unref(object); }
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
    void operator()(PangoAttrList* attributes) const { pango_attr_list_unref(attributes); }
};
template <typename T>
using PangoOwned = std::unique_ptr<T, PangoFree>;

PangoOwned<PangoContext> MakeContext(TextHinting hinting, TextAntialias antialias)
{
    PangoOwned<PangoFontMap> map(pango_cairo_font_map_new());
    PangoOwned<PangoContext> context(pango_font_map_create_context(map.get()));
    // 96 dots per inch; sizes below are set in absolute pixels.
    pango_cairo_context_set_resolution(context.get(), 96);
    pango_cairo_context_set_font_options(context.get(), FixedFontOptions(hinting, antialias));
    // Grid-fitted glyphs sit on whole pixels; smooth ones where they fall.
    pango_context_set_round_glyph_positions(context.get(), hinting == TextHinting::GridFit);
    return context;
}

PangoContext* ThreadContext(TextHinting hinting, TextAntialias antialias)
{
    // Each thread gets its own contexts, one per hinting and antialias pair, made on first use and
    // freed when the thread ends.
    thread_local PangoOwned<PangoContext> contexts[2][2];
    PangoOwned<PangoContext>& context = contexts[hinting == TextHinting::Smooth][antialias == TextAntialias::None];
    if (!context)
        context = MakeContext(hinting, antialias);
    return context.get();
}

PangoAlignment PangoAlign(TextAlign align)
{
    switch (align) {
    case TextAlign::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlign::Far:
        return PANGO_ALIGN_RIGHT;
    // Every other value aligns left.
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// The share of spare room placed before the text: for room 60, Center gives 30, Far gives 60 and
// anything else gives 0.
double Offset(TextAlign align, double room)
{
    switch (align) {
    case TextAlign::Center:
        return room / 2;
    case TextAlign::Far:
        return room;
    default:
        return 0;
    }
}

} // namespace

std::string MapFontFace(std::string_view face)
{
    // Song names map to the Song family only if it is installed, else to the empty string. Generic
    // names pass through unchecked, and any other name is kept only if installed.
    for (const char* song : kSongFaces) {
        if (face == song)
            return IsInstalled(kSongFamily) ? kSongFamily : "";
    }
    if (face == "sans-serif" || face == "serif" || face == "monospace")
        return std::string(face);
    std::string family(face);
    return !family.empty() && IsInstalled(family) ? family : "";
}

std::string GenericSansSerif()
{
    return "sans-serif";
}

struct TextLayout::Impl {
    PangoOwned<PangoLayout> layout;
    TextBox box;
    TextOptions options;
    // Where the layout's origin lies, and its logical extents.
    double originX = 0;
    double originY = 0;
    PangoRectangle logical {};
};

TextLayout::TextLayout(std::string_view utf8, const TextFont& font, const TextOptions& options, const TextBox& box)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->box = box;
    m_impl->options = options;
    m_impl->layout.reset(pango_layout_new(ThreadContext(options.hinting, options.antialias)));
    PangoLayout* layout = m_impl->layout.get();

    PangoOwned<PangoFontDescription> description(pango_font_description_new());
    // An empty family falls back to sans-serif, which covers the empty results of MapFontFace.
    pango_font_description_set_family(description.get(), font.family.empty() ? GenericSansSerif().c_str() : font.family.c_str());
    // Sizes below one pixel become one; pango counts in units of PANGO_SCALE per pixel.
    pango_font_description_set_absolute_size(description.get(), std::max(font.pixelSize, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description.get());

    PangoOwned<PangoAttrList> attributes(pango_attr_list_new());
    // The attributes carry no range, so they cover the whole text.
    if (font.underline)
        pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut)
        pango_attr_list_insert(attributes.get(), pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes.get());

    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // With a bounded width that wraps or ellipsizes, pango aligns each line
    // within the width; otherwise the single block is placed by hand.
    bool pangoAligns = box.width > 0 && (options.wrap || options.ellipsis);
    if (pangoAligns) {
        pango_layout_set_alignment(layout, PangoAlign(options.horizontal));
        pango_layout_set_width(layout, static_cast<int>(box.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (options.ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            // Without wrapping one line; with it, the lines that fit.
            pango_layout_set_height(layout, options.wrap && box.height > 0 ? static_cast<int>(box.height * PANGO_SCALE) : -1);
        }
    }

    // Logical extents are measured once here; Bounds reuses them.
    pango_layout_get_extents(layout, nullptr, &m_impl->logical);
    double width = m_impl->logical.width / double(PANGO_SCALE);
    double height = m_impl->logical.height / double(PANGO_SCALE);
    double dx = 0;
    // With a box width the text sits inside it; without one, box.x is an anchor and the text
    // extends from it by alignment. For text 40 wide, Far in a 100-wide box gives dx 60, and Far
    // with no width gives dx -40.
    if (!pangoAligns)
        dx = box.width > 0 ? Offset(options.horizontal, box.width - width) : -Offset(options.horizontal, width);
    // Vertical placement follows the same rule whether or not pango aligns horizontally.
    const double dy = box.height > 0 ? Offset(options.vertical, box.height - height) : -Offset(options.vertical, height);
    m_impl->originX = box.x + dx;
    m_impl->originY = box.y + dy;
    // Grid-fitted text starts on a whole pixel, matching the rounded glyph positions of its
    // context.
    if (options.hinting == TextHinting::GridFit) {
        m_impl->originX = std::round(m_impl->originX);
        m_impl->originY = std::round(m_impl->originY);
    }
}

TextLayout::~TextLayout() = default;

TextBounds TextLayout::Bounds() const
{
    const PangoRectangle& logical = m_impl->logical;
    TextBounds bounds;
    // Logical extents are relative to the layout origin, so they are shifted by it. Each bounded
    // axis is then clipped to the box, with the size never below zero.
    bounds.x = m_impl->originX + logical.x / double(PANGO_SCALE);
    bounds.y = m_impl->originY + logical.y / double(PANGO_SCALE);
    bounds.width = logical.width / double(PANGO_SCALE);
    bounds.height = logical.height / double(PANGO_SCALE);
    if (m_impl->box.width > 0) {
        double right = std::min(bounds.x + bounds.width, m_impl->box.x + m_impl->box.width);
        bounds.x = std::max(bounds.x, m_impl->box.x);
        bounds.width = std::max(0.0, right - bounds.x);
    }
    if (m_impl->box.height > 0) {
        double bottom = std::min(bounds.y + bounds.height, m_impl->box.y + m_impl->box.height);
        bounds.y = std::max(bounds.y, m_impl->box.y);
        bounds.height = std::max(0.0, bottom - bounds.y);
    }
    return bounds;
}

void TextLayout::Draw(cairo_t* cr, std::uint32_t argb) const
{
    cairo_save(cr);
    const TextBox& box = m_impl->box;
    // A bounded axis clips to the box; an unbounded one gets a span of a million pixels centred on
    // box.x or box.y, so only the other axis clips.
    if (box.width > 0 || box.height > 0) {
        double width = box.width > 0 ? box.width : 1e6;
        double height = box.height > 0 ? box.height : 1e6;
        cairo_rectangle(cr, box.width > 0 ? box.x : box.x - 5e5, box.height > 0 ? box.y : box.y - 5e5, width, height);
        cairo_clip(cr);
    }
    // The colour is straight ARGB split into components: 0x80FF0000 becomes red 1 with alpha
    // 128/255.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
        (argb >> 24) / 255.0);
    cairo_move_to(cr, m_impl->originX, m_impl->originY);
    // The target gets the same fixed options as the layout's context, so glyphs render as they
    // were measured.
    cairo_set_font_options(cr, FixedFontOptions(m_impl->options.hinting, m_impl->options.antialias));
    pango_cairo_show_layout(cr, m_impl->layout.get());
    // Restoring drops the clip and source set above.
    cairo_restore(cr);
}

} // namespace platform::gfx
