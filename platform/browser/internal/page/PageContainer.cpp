/*
 * Implements the litehtml document container, drawing with cairo and measuring text with pango.
 * Fonts the engine asks for are kept in a vector and named by their index plus one. Each font has
 * its own pango layout and a cache of measured widths. Drawing calls receive a cairo context as
 * hdc, apply the clip stack the engine built with set_clip, draw, and restore the context. Images
 * and imported sheets come from PageResources by URLs resolved against the base URL, while title,
 * anchor-click and cursor notices go to PageEvents when it is set. The size from SetViewSize is
 * what the engine sees as both client rectangle and media size.
 */
#include "platform/browser/internal/page/PageContainer.h"

#include "platform/base/AsciiCase.h"
#include "platform/browser/internal/page/PageCharset.h"
#include "platform/browser/internal/page/PageUrl.h"
#include "platform/gfx/FontFaces.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform::browser {

namespace {

// Default font size in pixels given to the engine.
constexpr int kDefaultFontSize = 16;
// Default family given to the engine, and the fallback used by FamiliesOf.
constexpr const char* kDefaultFace = "宋体";

struct ContextDeleter {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

// Text metrics do not depend on the machine's font settings: unhinted at
// 96 DPI with grey anti-aliasing, as the rest of the layer draws text.
PangoContext* ThreadContext()
{
    // One context per thread, created on first use and freed when the thread ends. The font map
    // reference is dropped at once because the context holds its own.
    thread_local std::unique_ptr<PangoContext, ContextDeleter> context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* created = pango_font_map_create_context(map);
        g_object_unref(map);
        pango_cairo_context_set_resolution(created, 96);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        return std::unique_ptr<PangoContext, ContextDeleter>(created);
    }();
    return context.get();
}

std::string Trimmed(std::string_view text)
{
    // Strips spaces and both kinds of quote from either end.
    while (!text.empty() && (text.front() == ' ' || text.front() == '"' || text.front() == '\''))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == '\''))
        text.remove_suffix(1);
    return std::string(text);
}

// The installed families of a CSS font list, in order; the Song face when
// none of them is installed, as the system's pages expect.
std::string FamiliesOf(std::string_view faces)
{
    std::string families;
    size_t start = 0;
    // Splits at commas, including the piece after the last comma. Using <= means an empty list
    // still runs the loop once. A family already in the list is not added again.
    while (start <= faces.size()) {
        const size_t comma = std::min(faces.find(',', start), faces.size());
        const std::string face = Trimmed(faces.substr(start, comma - start));
        std::string family = face.empty() ? std::string() : gfx::MapFontFace(face);
        if (!family.empty() && families.find(family) == std::string::npos)
            families += (families.empty() ? "" : ",") + family;
        start = comma + 1;
    }
    if (families.empty()) {
        families = gfx::MapFontFace(kDefaultFace);
        if (families.empty())
            families = gfx::GenericSansSerif();
    }
    return families;
}

void SetColour(cairo_t* cr, const litehtml::web_color& colour)
{
    // Converts the 0-255 channels to the 0-1 range cairo expects, alpha included.
    cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0);
}

void RoundedRectangle(cairo_t* cr, const litehtml::position& box, const litehtml::border_radiuses& radius)
{
    // When every corner is square, a plain rectangle is enough.
    if (radius.top_left_x == 0 && radius.top_right_x == 0 && radius.bottom_left_x == 0 && radius.bottom_right_x == 0) {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        return;
    }
    // Each radius is clamped to half the shorter side, so arcs cannot overlap. Only the x radii
    // are read, so corners are circular.
    const double limit = std::min(box.width, box.height) / 2.0;
    auto r = [&](int value) { return std::clamp(static_cast<double>(value), 0.0, limit); };
    const double x = box.x;
    const double y = box.y;
    const double w = box.width;
    const double h = box.height;
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top-right corner, and cairo joins them with straight edges.
    cairo_arc(cr, x + w - r(radius.top_right_x), y + r(radius.top_right_x), r(radius.top_right_x), -M_PI / 2, 0);
    cairo_arc(cr, x + w - r(radius.bottom_right_x), y + h - r(radius.bottom_right_x), r(radius.bottom_right_x), 0, M_PI / 2);
    cairo_arc(cr, x + r(radius.bottom_left_x), y + h - r(radius.bottom_left_x), r(radius.bottom_left_x), M_PI / 2, M_PI);
    cairo_arc(cr, x + r(radius.top_left_x), y + r(radius.top_left_x), r(radius.top_left_x), M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

std::string MarkerText(const litehtml::list_marker& marker)
{
    // An index below 1 counts as 1.
    const int index = std::max(marker.index, 1);
    switch (marker.marker_type) {
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin:
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin: {
        const bool upper = marker.marker_type == litehtml::list_style_type_upper_alpha
            || marker.marker_type == litehtml::list_style_type_upper_latin;
        std::string letters;
        // Letters count in bijective base 26: 1 gives a, 26 gives z, 27 gives aa and 28 gives ab.
        for (int n = index; n > 0; n = (n - 1) / 26)
            letters.insert(letters.begin(), static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26));
        return letters + ".";
    }
    default:
        // Every other list style is numbered in decimal.
        return std::to_string(index) + ".";
    }
}

} // namespace

// Owns its description and layout. The layout is shared by every measure and draw with this font,
// so each call overwrites its text.
struct PageContainer::Font {
    PangoFontDescription* description = nullptr;
    PangoLayout* layout = nullptr;
    // Widths keyed by the exact string, kept for the life of the font.
    std::unordered_map<std::string, int> widths;

    ~Font()
    {
        if (layout != nullptr)
            g_object_unref(layout);
        if (description != nullptr)
            pango_font_description_free(description);
    }
};

PageContainer::PageContainer(PageResources& resources, PageEvents* events)
    : m_resources(resources)
    , m_events(events)
{
}

PageContainer::~PageContainer() = default;

void PageContainer::SetViewSize(int width, int height)
{
    m_viewWidth = width;
    m_viewHeight = height;
}

PageContainer::Font* PageContainer::FontOf(litehtml::uint_ptr font) const
{
    // Ids start at 1, so 0 can stand for no font. An id that is 0 or out of range gives null, and
    // callers then measure or draw nothing.
    if (font == 0 || font > m_fonts.size())
        return nullptr;
    return m_fonts[font - 1].get();
}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
    litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* metrics)
{
    auto font = std::make_unique<Font>();
    font->description = pango_font_description_new();
    // A null face name becomes an empty list, which falls back to the default face.
    const std::string families = FamiliesOf(faceName != nullptr ? faceName : "");
    pango_font_description_set_family(font->description, families.c_str());
    // Absolute size in pixels, at least 1. The weight is clamped to the CSS range 100-900.
    pango_font_description_set_absolute_size(font->description, std::max(size, 1) * static_cast<double>(PANGO_SCALE));
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(std::clamp(weight, 100, 900)));
    pango_font_description_set_style(font->description, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    PangoContext* context = ThreadContext();
    font->layout = pango_layout_new(context);
    pango_layout_set_font_description(font->layout, font->description);
    // Decorations are attributes of the layout, so every text drawn with this font carries them.
    PangoAttrList* attributes = pango_attr_list_new();
    if (decoration & litehtml::font_decoration_underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (decoration & litehtml::font_decoration_linethrough)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    if (decoration & litehtml::font_decoration_overline)
        pango_attr_list_insert(attributes, pango_attr_overline_new(PANGO_OVERLINE_SINGLE));
    pango_layout_set_attributes(font->layout, attributes);
    pango_attr_list_unref(attributes);

    if (metrics != nullptr) {
        PangoFontMetrics* fontMetrics = pango_context_get_metrics(context, font->description, nullptr);
        // Ascent and descent are rounded up to whole pixels, and height is their sum with no extra
        // line gap.
        metrics->ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(fontMetrics) / static_cast<double>(PANGO_SCALE)));
        metrics->descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(fontMetrics) / static_cast<double>(PANGO_SCALE)));
        metrics->height = metrics->ascent + metrics->descent;
        pango_font_metrics_unref(fontMetrics);
        // The x-height is the ink height of an "x". If that height is zero, half the ascent is
        // used instead.
        pango_layout_set_text(font->layout, "x", 1);
        PangoRectangle ink {};
        pango_layout_get_pixel_extents(font->layout, &ink, nullptr);
        metrics->x_height = ink.height > 0 ? ink.height : metrics->ascent / 2;
        // Any decoration makes the engine draw spaces, so underlines and strike-throughs continue
        // across them.
        metrics->draw_spaces = decoration != litehtml::font_decoration_none;
    }
    m_fonts.push_back(std::move(font));
    // The new font's id is its 1-based position in the vector.
    return m_fonts.size();
}

void PageContainer::delete_font(litehtml::uint_ptr)
{
    // Fonts live as long as the container: the engine hands back the same
    // number for the same style, and the count stays small.
}

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr fontId)
{
    Font* font = FontOf(fontId);
    if (font == nullptr || text == nullptr)
        return 0;
    // Each distinct string is measured once per font; later calls are answered from the cache.
    const auto known = font->widths.find(text);
    if (known != font->widths.end())
        return known->second;
    pango_layout_set_text(font->layout, text, -1);
    PangoRectangle logical {};
    pango_layout_get_extents(font->layout, nullptr, &logical);
    // The logical width in pango units is rounded up to whole pixels, so 10.2 pixels gives 11.
    const int width = static_cast<int>(std::ceil(logical.width / static_cast<double>(PANGO_SCALE)));
    font->widths.emplace(text, width);
    return width;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr fontId,
    litehtml::web_color colour, const litehtml::position& position)
{
    Font* font = FontOf(fontId);
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (font == nullptr || text == nullptr || cr == nullptr)
        return;
    cairo_save(cr);
    // The engine's clips apply only inside this save/restore pair, so they do not carry over to
    // later drawing.
    ApplyClips(cr);
    SetColour(cr, colour);
    pango_layout_set_text(font->layout, text, -1);
    // The given position is where the top-left corner of the layout goes.
    cairo_move_to(cr, position.x, position.y);
    pango_cairo_show_layout(cr, font->layout);
    cairo_restore(cr);
}

int PageContainer::pt_to_px(int points) const
{
    // Uses 96/72 pixels per point, so 12 pt gives 16 px.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

int PageContainer::get_default_font_size() const
{
    return kDefaultFontSize;
}

const litehtml::tchar_t* PageContainer::get_default_font_name() const
{
    return kDefaultFace;
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr)
        return;
    cairo_save(cr);
    ApplyClips(cr);
    if (!marker.image.empty()) {
        // An image marker that is available is painted at the marker's position. Otherwise the
        // marker falls back to its list style.
        if (cairo_surface_t* image = m_resources.Image(Resolve(marker.image.c_str(), marker.baseurl))) {
            cairo_set_source_surface(cr, image, marker.pos.x, marker.pos.y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    SetColour(cr, marker.color);
    const litehtml::position& box = marker.pos;
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        break;
    case litehtml::list_style_type_circle:
        cairo_set_line_width(cr, 1);
        // The circle is drawn as a one-pixel ring inside the box, with a radius of at least half a
        // pixel.
        cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0, std::max(box.width / 2.0 - 0.5, 0.5), 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    case litehtml::list_style_type_disc:
        cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0, box.width / 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case litehtml::list_style_type_square:
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_fill(cr);
        break;
    default:
        // Text markers are right-aligned to the end of the marker box.
        if (Font* font = FontOf(marker.font)) {
            const std::string text = MarkerText(marker);
            const int width = text_width(text.c_str(), marker.font);
            pango_layout_set_text(font->layout, text.c_str(), -1);
            cairo_move_to(cr, box.x + box.width - width, box.y);
            pango_cairo_show_layout(cr, font->layout);
        }
        break;
    }
    cairo_restore(cr);
}

std::string PageContainer::Resolve(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl) const
{
    // A null or empty base falls back to the page's base URL.
    const std::string base = baseUrl != nullptr && *baseUrl != '\0' ? std::string(baseUrl) : m_baseUrl;
    return ResolveUrl(base, source != nullptr ? source : "");
}

void PageContainer::load_image(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl, bool)
{
    // Only the request to the resources is made here. get_image_size and the draw calls ask again
    // with the same resolved URL.
    m_resources.Image(Resolve(source, baseUrl));
}

void PageContainer::get_image_size(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl, litehtml::size& size)
{
    // Zero by zero when the image is not available.
    size.width = 0;
    size.height = 0;
    if (cairo_surface_t* image = m_resources.Image(Resolve(source, baseUrl))) {
        size.width = cairo_image_surface_get_width(image);
        size.height = cairo_image_surface_get_height(image);
    }
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& background)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr)
        return;
    cairo_save(cr);
    ApplyClips(cr);
    // Both the colour and the image are clipped to the clip box, with its rounded corners.
    RoundedRectangle(cr, background.clip_box, background.border_radius);
    cairo_clip(cr);
    if (background.color.alpha != 0) {
        SetColour(cr, background.color);
        cairo_paint(cr);
    }
    cairo_surface_t* image = background.image.empty() ? nullptr : m_resources.Image(Resolve(background.image.c_str(), background.baseurl.c_str()));
    if (image != nullptr && background.image_size.width > 0 && background.image_size.height > 0) {
        const double width = background.image_size.width;
        const double height = background.image_size.height;
        const double x = background.position_x;
        const double y = background.position_y;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
        cairo_matrix_t matrix;
        // The pattern matrix maps user space to image space. It scales by the image's natural size
        // over the drawn size and shifts by the position. Example: a 20-pixel image drawn 40
        // pixels wide gives a scale of 0.5, so each image pixel covers two device pixels.
        cairo_matrix_init_scale(&matrix, cairo_image_surface_get_width(image) / width, cairo_image_surface_get_height(image) / height);
        cairo_matrix_translate(&matrix, -x, -y);
        cairo_pattern_set_matrix(pattern, &matrix);
        const litehtml::position& clip = background.clip_box;
        // The repeat mode chooses the area filled: the whole clip box, a band one image high or
        // one image wide, or just the single image rectangle. Without CAIRO_EXTEND_REPEAT the
        // pattern is transparent outside the image.
        switch (background.repeat) {
        case litehtml::background_repeat_repeat:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            break;
        case litehtml::background_repeat_repeat_x:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, clip.x, y, clip.width, height);
            break;
        case litehtml::background_repeat_repeat_y:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, x, clip.y, width, clip.height);
            break;
        default:
            cairo_rectangle(cr, x, y, width, height);
            break;
        }
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
    const litehtml::position& box, bool)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr)
        return;
    auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden;
    };
    // A hidden, none-styled or zero-width side contributes no width, so the neighbouring sides
    // reach the box edge there.
    const double left = visible(borders.left) ? borders.left.width : 0;
    const double top = visible(borders.top) ? borders.top.width : 0;
    const double right = visible(borders.right) ? borders.right.width : 0;
    const double bottom = visible(borders.bottom) ? borders.bottom.width : 0;
    const double x0 = box.x;
    const double y0 = box.y;
    const double x1 = box.x + box.width;
    const double y1 = box.y + box.height;
    cairo_save(cr);
    ApplyClips(cr);
    // Each side is the trapezoid between the outer and the inner edge, so
    // sides of different widths and colours meet on the diagonal.
    struct Side {
        const litehtml::border& border;
        double points[8];
    };
    const Side sides[] = {
        { borders.top, { x0, y0, x1, y0, x1 - right, y0 + top, x0 + left, y0 + top } },
        { borders.right, { x1, y0, x1, y1, x1 - right, y1 - bottom, x1 - right, y0 + top } },
        { borders.bottom, { x1, y1, x0, y1, x0 + left, y1 - bottom, x1 - right, y1 - bottom } },
        { borders.left, { x0, y1, x0, y0, x0 + left, y0 + top, x0 + left, y1 - bottom } },
    };
    for (const Side& side : sides) {
        if (!visible(side.border))
            continue;
        litehtml::web_color colour = side.border.color;
        if (side.border.style == litehtml::border_style_inset || side.border.style == litehtml::border_style_groove) {
            // Inset and groove darken the top and left sides to 60 percent. The bottom and right
            // sides keep the given colour.
            const bool dark = &side.border == &borders.top || &side.border == &borders.left;
            const double factor = dark ? 0.6 : 1.0;
            colour = litehtml::web_color(static_cast<litehtml::byte>(colour.red * factor), static_cast<litehtml::byte>(colour.green * factor),
                static_cast<litehtml::byte>(colour.blue * factor), colour.alpha);
        }
        SetColour(cr, colour);
        cairo_move_to(cr, side.points[0], side.points[1]);
        // Three lines from the first point make a quadrilateral that closes back to it.
        for (int i = 2; i < 8; i += 2)
            cairo_line_to(cr, side.points[i], side.points[i + 1]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void PageContainer::set_caption(const litehtml::tchar_t* caption)
{
    if (m_events != nullptr)
        m_events->OnTitle(caption != nullptr ? caption : "");
}

void PageContainer::set_base_url(const litehtml::tchar_t* baseUrl)
{
    // The new base is resolved against the current one, so a relative base URL works.
    if (baseUrl != nullptr && *baseUrl != '\0')
        m_baseUrl = ResolveUrl(m_baseUrl, baseUrl);
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&)
{
}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& element)
{
    // Anchor URLs are resolved against the current base before they are handed on.
    if (m_events != nullptr && url != nullptr)
        m_events->OnAnchorClick(ResolveUrl(m_baseUrl, url), element);
}

void PageContainer::set_cursor(const litehtml::tchar_t* cursor)
{
    if (m_events != nullptr)
        m_events->OnCursor(cursor != nullptr ? cursor : "");
}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform transform)
{
    // Capitalize upper-cases the first character of the text and each character after a space, tab
    // or newline. Only ASCII letters count as letters here. Example: "hello world" becomes "Hello
    // World", but "(x" stays as it is because the bracket ends the word start.
    bool wordStart = true;
    for (char& c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (transform == litehtml::text_transform_uppercase || (transform == litehtml::text_transform_capitalize && wordStart)) {
            c = platform::AsciiUpper(c);
        } else if (transform == litehtml::text_transform_lowercase) {
            c = platform::AsciiLower(c);
        }
        wordStart = !letter && (c == ' ' || c == '\t' || c == '\n');
        if (letter)
            wordStart = false;
    }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl)
{
    // The URL is resolved against the sheet's base, or the page's base when that is empty. The
    // resolved URL is handed back as the base for the imported sheet's own URLs.
    const std::string resolved = ResolveUrl(baseUrl.empty() ? m_baseUrl : baseUrl, url);
    text.clear();
    // An unavailable sheet leaves the text empty. The bytes are decoded without a Content-Type, so
    // a byte-order mark, a meta charset or the GBK fallback decides the encoding.
    if (const std::string* bytes = m_resources.Bytes(resolved))
        text = DecodePage(*bytes, "");
    baseUrl = resolved;
}

void PageContainer::set_clip(const litehtml::position& position, const litehtml::border_radiuses&, bool validX, bool validY)
{
    // Clips nest as a stack. Border radii are ignored, so every clip is a rectangle.
    m_clips.push_back({ position, validX, validY });
}

void PageContainer::del_clip()
{
    if (!m_clips.empty())
        m_clips.pop_back();
}

void PageContainer::ApplyClips(cairo_t* cr) const
{
    // An axis marked invalid is left effectively unbounded, with a span of 2e7 pixels centred on
    // 0. Each clip intersects all the clips before it.
    constexpr double kFar = 1e7;
    for (const Clip& clip : m_clips) {
        const double x = clip.validX ? clip.box.x : -kFar;
        const double y = clip.validY ? clip.box.y : -kFar;
        const double width = clip.validX ? clip.box.width : 2 * kFar;
        const double height = clip.validY ? clip.box.height : 2 * kFar;
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
    }
}

void PageContainer::get_client_rect(litehtml::position& client) const
{
    client = litehtml::position(0, 0, m_viewWidth, m_viewHeight);
}

std::shared_ptr<litehtml::element> PageContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>&)
{
    // Returning null leaves element creation to the engine.
    return nullptr;
}

void PageContainer::get_media_features(litehtml::media_features& media) const
{
    media.type = litehtml::media_type_screen;
    media.width = m_viewWidth;
    media.height = m_viewHeight;
    media.device_width = m_viewWidth;
    media.device_height = m_viewHeight;
    // Reports a 96 DPI colour screen with 8 bits per colour component.
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "zh";
    culture = "CN";
}

} // namespace platform::browser
