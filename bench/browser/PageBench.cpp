// Loading and painting a typical tool page (text, a dozen images, a table)
// through the browser control, against litehtml alone with a plain cairo
// container that fetches the same page and images from the same loopback
// server. Both sides end with the page drawn at 640 x 480 and must show the
// same text. Target: the control within 1.5 times the plain side.

#include "platform/browser/BrowserControl.h"
#include "platform/browser/ComPtr.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/painting/Painting.h"

#include <cstring>
#include "tests/support/http/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>
#include <litehtml/litehtml.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace automation = platform::window::automation;
using platform::browser::ComPtr;

// The page and both renderings use this 640 x 480 viewport: the plain container reports it as its
// client rect and media size, the plain side draws into a surface of this size, and the control's
// windows are sized from it.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Sets both the number of image cells in PageHtml and the number of image routes in Server, so
// each img src has a route.
constexpr int kImages = 12;

// Builds a 48 x 48 PNG holding a filled disc whose red and green come from the seed; seed 4, for
// example, gives red 1/3, green 4/5 and blue 0.6. The stream writer hands the encoder's chunks to
// the lambda, which appends them in order to the returned string.
std::string Png(int seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, (seed % 3) / 3.0, (seed % 5) / 5.0, 0.6);
    // 6.3 radians is just over a full turn, so the arc closes into a complete circle of radius 20
    // centred in the image.
    cairo_arc(cr, 24, 24, 20, 0, 6.3);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface, [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Builds a table with one row per three images. Each image cell is followed by a text cell holding
// a link, so twelve images give four rows of six cells. The image paths match the routes
// registered in Server.
std::string PageHtml()
{
    std::string page = "<html><head><meta charset=\"utf-8\"><title>工具</title><style>body{margin:8px;font-family:宋体;font-size:12px}"
                       "table{border-collapse:collapse;width:100%}td{border:1px solid #C8D8E8;padding:4px}</style></head><body>"
                       "<h2>游戏工具推荐</h2><p>好用的游戏辅助工具，一键下载安装。每一款工具都经过检测，请放心使用。</p><table>";
    for (int i = 0; i < kImages; ++i) {
        // A row opens before images 0, 3, 6 and 9 and closes after images 2, 5, 8 and 11, so rows
        // balance only while kImages is a multiple of three.
        if (i % 3 == 0)
            page += "<tr>";
        page += "<td><img src=\"/i" + std::to_string(i) + ".png\" width=\"48\" height=\"48\"></td><td><a href=\"/t" + std::to_string(i)
            + "\">工具 " + std::to_string(i) + "</a><br>自动提示，截图保存，录制按键。</td>";
        if (i % 3 == 2)
            page += "</tr>";
    }
    return page + "</table><p>共 12 款工具</p></body></html>";
}

testsupport::LoopbackHttpServer& Server()
{
    // The server is made on the first call and shared by every later call in the process, so both
    // benchmarks and PlainText fetch from the same port and routes. It is never deleted.
    static auto* server = [] {
        auto* made = new testsupport::LoopbackHttpServer();
        testsupport::HttpReply page;
        page.body = PageHtml();
        made->Route("/page.html", page);
        for (int i = 0; i < kImages; ++i) {
            testsupport::HttpReply image;
            image.body = Png(i);
            made->Route("/i" + std::to_string(i) + ".png", image);
        }
        return made;
    }();
    return *server;
}

// Downloads url with libcurl and returns the body as received. The empty proxy string turns off
// any proxy taken from the environment, so loopback requests go straight to the server.
std::string Fetch(const std::string& url)
{
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // The unary plus turns the captureless lambda into a plain function pointer, which the
    // variadic curl_easy_setopt needs. Returning the full byte count tells libcurl to keep
    // receiving.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body;
}

// The plain container: pango text, colour and image backgrounds, solid
// borders, nothing else.
class PlainContainer final : public litehtml::document_container {
public:
    explicit PlainContainer(std::string base)
        : m_base(std::move(base))
    {
        // One Pango context is shared by every layout this container creates, and it is released
        // last in the destructor.
        m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    }
    // Layouts are freed only here because delete_font does nothing, so every font handle stays
    // valid for the container's whole lifetime.
    ~PlainContainer()
    {
        for (auto& [url, image] : m_images)
            cairo_surface_destroy(image);
        for (PangoLayout* layout : m_layouts)
            g_object_unref(layout);
        g_object_unref(m_context);
    }
    // Every face request gets the same fixed family, sized in absolute pixels and weighted as
    // asked; style and decoration are ignored. The handle is the layout's position plus one, so
    // the first font is handle 1 and maps to m_layouts[0], and no font gets handle 0. The x-height
    // is taken as half the ascent.
    litehtml::uint_ptr create_font(const char* face, int size, int weight, litehtml::font_style, unsigned int, litehtml::font_metrics* fm) override
    {
        PangoFontDescription* description = pango_font_description_from_string("AR PL UMing CN");
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, description);
        PangoFontMetrics* metrics = pango_context_get_metrics(m_context, description, nullptr);
        fm->ascent = pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
        fm->descent = pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
        fm->height = fm->ascent + fm->descent;
        fm->x_height = fm->ascent / 2;
        pango_font_metrics_unref(metrics);
        pango_font_description_free(description);
        m_layouts.push_back(layout);
        return m_layouts.size();
    }
    void delete_font(litehtml::uint_ptr) override { }
    // Measures by setting the text on the font's shared layout, so each call overwrites whatever
    // text the previous call left there.
    int text_width(const char* text, litehtml::uint_ptr font) override
    {
        PangoLayout* layout = m_layouts[font - 1];
        pango_layout_set_text(layout, text, -1);
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        return width;
    }
    // Draws with that font's layout, placing its top-left at pos. It then appends the text to
    // m_texts so the benchmark has a result to keep alive.
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font, litehtml::web_color c, const litehtml::position& pos) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        PangoLayout* layout = m_layouts[font - 1];
        pango_layout_set_text(layout, text, -1);
        cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
        cairo_move_to(cr, pos.x, pos.y);
        pango_cairo_show_layout(cr, layout);
        m_texts += text;
    }
    // Assumes 96 dpi: 12 pt becomes 16 px, and integer division truncates, so 10 pt gives 13 px.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "宋体"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override { }
    // Fetches each image from the loopback server by its src path and decodes it once per
    // container. A repeated src returns early, so the twelve cells cost twelve fetches per
    // document.
    void load_image(const char* src, const char*, bool) override
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(Server().Port()) + src;
        if (m_images.count(src) != 0)
            return;
        const std::string bytes = Fetch(url);
        struct Reader {
            const std::string* bytes;
            size_t at;
        } reader { &bytes, 0 };
        // The reader copies exactly length bytes from the fetched string at the current offset. It
        // fails when the decoder asks past the end, so a truncated PNG ends with a read error.
        m_images[src] = cairo_image_surface_create_from_png_stream(+[](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size())
                return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        }, &reader);
    }
    // Sources that were never loaded report a size of 0 x 0.
    void get_image_size(const char* src, const char*, litehtml::size& sz) override
    {
        const auto found = m_images.find(src);
        sz.width = found == m_images.end() ? 0 : cairo_image_surface_get_width(found->second);
        sz.height = found == m_images.end() ? 0 : cairo_image_surface_get_height(found->second);
    }
    // The colour fill is skipped for fully transparent colours. An image background is painted
    // only when its url was loaded through load_image.
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        if (bg.color.alpha != 0) {
            cairo_set_source_rgb(cr, bg.color.red / 255.0, bg.color.green / 255.0, bg.color.blue / 255.0);
            cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
            cairo_fill(cr);
        }
        const auto found = m_images.find(bg.image);
        if (found != m_images.end()) {
            cairo_set_source_surface(cr, found->second, bg.position_x, bg.position_y);
            cairo_paint(cr);
        }
    }
    // Borders are drawn only when the top border has width. Then all four sides are filled as
    // rectangles of their own widths, in the top border's colour.
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos, bool) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        if (b.top.width > 0) {
            cairo_set_source_rgb(cr, b.top.color.red / 255.0, b.top.color.green / 255.0, b.top.color.blue / 255.0);
            cairo_rectangle(cr, pos.x, pos.y, pos.width, b.top.width);
            cairo_rectangle(cr, pos.x, pos.bottom() - b.bottom.width, pos.width, b.bottom.width);
            cairo_rectangle(cr, pos.x, pos.y, b.left.width, pos.height);
            cairo_rectangle(cr, pos.right() - b.right.width, pos.y, b.right.width, pos.height);
            cairo_fill(cr);
        }
    }
    void set_caption(const char*) override { }
    void set_base_url(const char*) override { }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
    void on_anchor_click(const char*, const litehtml::element::ptr&) override { }
    void set_cursor(const char*) override { }
    void transform_text(litehtml::tstring&, litehtml::text_transform) override { }
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override { }
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override { }
    void del_clip() override { }
    void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, kWidth, kHeight); }
    // Returning nullptr leaves litehtml to create its own element for every tag.
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&, const std::shared_ptr<litehtml::document>&) override { return nullptr; }
    void get_media_features(litehtml::media_features& m) const override
    {
        m.type = litehtml::media_type_screen;
        m.width = m.device_width = kWidth;
        m.height = m.device_height = kHeight;
        m.color = 8;
        m.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "zh";
        culture = "CN";
    }

    // Holds every string draw_text painted, in paint order. It is public so the benchmark can read
    // it.
    std::string m_texts;

private:
    std::string m_base;
    PangoContext* m_context;
    std::vector<PangoLayout*> m_layouts;
    std::map<std::string, cairo_surface_t*> m_images;
};

// Loaded as the master stylesheet, so the plain side knows only these display types, the link
// style and the heading and paragraph margins before the page's own styles apply.
const char* kPlainStyles = "html,body,div,p,h2,table{display:block} table{display:table} tr{display:table-row} td{display:table-cell}"
                           " head,title,style,meta{display:none} img{display:inline-block} a{color:#0000EE;text-decoration:underline}"
                           " h2{font-size:1.5em;font-weight:bold;margin:.75em 0} p{margin:1em 0}";

// Lays out the page once without drawing and returns the text of the whole tree, which is the
// reference the control's text must match.
std::string PlainText()
{
    litehtml::context context;
    context.load_master_stylesheet(kPlainStyles);
    PlainContainer container("/");
    auto document = litehtml::document::createFromUTF8(Fetch(Server().Url("/page.html")).c_str(), &container, &context);
    document->render(kWidth);
    std::string text;
    document->root()->get_text(text);
    return text;
}

// Each iteration repeats the control's work from scratch. It fetches the page and builds a fresh
// container, so every image is fetched and decoded again. It then lays out at 640 px, clears the
// reused surface to white and draws the whole viewport. The context and its parsed master
// stylesheet are built once, outside the loop.
void BM_PlainLitehtml(benchmark::State& state)
{
    litehtml::context context;
    context.load_master_stylesheet(kPlainStyles);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        PlainContainer container("/");
        auto document = litehtml::document::createFromUTF8(Fetch(Server().Url("/page.html")).c_str(), &container, &context);
        document->render(kWidth);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        litehtml::position clip(0, 0, kWidth, kHeight);
        document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
        cairo_destroy(cr);
        // Keeps the drawn text observable so the drawing calls count as used.
        benchmark::DoNotOptimize(container.m_texts);
    }
    cairo_surface_destroy(surface);
}

// Counts DocumentComplete.
class Completions final : public IDispatch {
public:
    // Counts the DocumentComplete events seen; BM_Control waits for it to pass the value it read
    // before each Navigate.
    int count = 0;
    // Hands out this same object for every interface asked for.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = this;
        return S_OK;
    }
    // Returns fixed counts: the object lives on BM_Control's stack and is never freed through
    // Release.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Counts only DocumentComplete; every other event is accepted and ignored.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id == DISPID_DOCUMENTCOMPLETE)
            ++count;
        return S_OK;
    }
};

void BM_Control(benchmark::State& state)
{
    WNDCLASS info {};
    info.lpfnWndProc = DefWindowProc;
    info.lpszClassName = "PageBenchTop";
    RegisterClass(&info);
    // The top window and the control are 4 px wider and taller than the viewport.
    HWND top = CreateWindowEx(0, "PageBenchTop", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 4, kHeight + 4, nullptr, nullptr, nullptr, nullptr);
    HWND control = platform::browser::CreateBrowserWindow(top, RECT { 0, 0, kWidth + 4, kHeight + 4 }, 1, WS_VISIBLE);
    Completions completions;
    // The sink is set before the first Navigate so that no DocumentComplete is missed.
    platform::browser::SetBrowserEventSink(control, &completions);
    ComPtr<IWebBrowser2> browser = platform::browser::BrowserOf(control);
    const std::string address = Server().Url("/page.html");
    platform::browser::Bstr url(std::u16string(address.begin(), address.end()));
    // Each iteration navigates to the same address, waits for one more DocumentComplete, then
    // paints.
    for (auto _ : state) {
        const int before = completions.count;
        browser->Navigate(url.get(), nullptr, nullptr, nullptr, nullptr);
        // Messages are pumped until the count moves. The short sleep runs only when a pump went
        // idle without it, so the wait does not spin at full speed.
        while (completions.count == before) {
            automation::PumpUntilIdle();
            if (completions.count == before)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // Forces any pending paint of the page window to run now, so painting falls inside the
        // timed iteration.
        UpdateWindow(platform::browser::PageWindowOf(control));
    }
    // The text comparison runs after timing; a mismatch marks the run as failed instead of
    // reporting its times.
    const std::string text = platform::browser::PageTextForTesting(control);
    if (text != PlainText())
        state.SkipWithError("the control and litehtml alone show different text");
    DestroyWindow(top);
    // Pumping after the destroy lets the messages of the top window and its children be handled
    // before the benchmark returns.
    automation::PumpUntilIdle();
}

} // namespace

// Times are in milliseconds, and each benchmark is measured for at least one second.
BENCHMARK(BM_PlainLitehtml)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Control)->Unit(benchmark::kMillisecond)->MinTime(1.0);
