#pragma once

// The engine's document container: what litehtml asks of its host to lay a
// page out and paint it, on the layer's drawing (cairo for shapes and
// images, pango with fontconfig for text, faces mapped as everywhere in the
// layer, so "宋体" draws with the installed Song face). The `hdc` that the
// engine passes to the drawing calls is a `cairo_t*`.
//
// Style sheets and images come from the page's fetched resources; nothing
// is fetched here. Used on one thread (the control's).

#include "platform/browser/internal/page/PageResources.h"

#include <litehtml/litehtml.h>

#include <memory>
#include <string>
#include <vector>

using cairo_t = struct _cairo;

namespace platform::browser {

// What the container passes on to the control.
class PageEvents {
public:
    virtual void OnAnchorClick(const std::string& url, const litehtml::element::ptr& element) = 0;
    virtual void OnCursor(const std::string& cursor) = 0;
    virtual void OnTitle(const std::string& title) = 0;

protected:
    ~PageEvents() = default;
};

class PageContainer final : public litehtml::document_container {
public:
    PageContainer(PageResources& resources, PageEvents* events);
    ~PageContainer();
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    void SetBaseUrl(const std::string& url) { m_baseUrl = url; }
    const std::string& BaseUrl() const { return m_baseUrl; }
    void SetViewSize(int width, int height);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* metrics) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
        litehtml::web_color color, const litehtml::position& position) override;
    int pt_to_px(int points) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl, bool redrawOnReady) override;
    void get_image_size(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl, litehtml::size& size) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& background) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& position,
        bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* baseUrl) override;
    void link(const std::shared_ptr<litehtml::document>& document, const litehtml::element::ptr& element) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& element) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform transform) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) override;
    void set_clip(const litehtml::position& position, const litehtml::border_radiuses& radius, bool validX,
        bool validY) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
        const litehtml::string_map& attributes, const std::shared_ptr<litehtml::document>& document) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font;
    struct Clip {
        litehtml::position box;
        bool validX;
        bool validY;
    };

    Font* FontOf(litehtml::uint_ptr font) const;
    std::string Resolve(const litehtml::tchar_t* source, const litehtml::tchar_t* baseUrl) const;
    void ApplyClips(cairo_t* cr) const;

    PageResources& m_resources;
    PageEvents* m_events;
    std::string m_baseUrl;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<Clip> m_clips;
};

// The style sheet every page starts from: the display, margins and fonts of
// the HTML elements, as browsers give them by default.
const char* DefaultStyleSheet();

} // namespace platform::browser
