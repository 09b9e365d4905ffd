/*
 * Ties one parsed litehtml document to its container, its resources and a script engine that is
 * made on first use. Load parses the HTML and runs the page's scripts in order. Layout renders
 * again only when the view size changes or m_dirty is set, which Load and SetElementContent do.
 * Draw and the mouse handlers add the scroll offsets to view coordinates to get document
 * coordinates. On mouse up, the nearest onclick handler runs before litehtml handles the click,
 * and m_suppressAnchor, set in between, lets a handler that returns false stop OnAnchorClick from
 * following the link.
 */
#include "platform/browser/internal/page/PageView.h"

#include "platform/browser/internal/page/PageUrl.h"

#include <cairo.h>

#include <algorithm>

namespace platform::browser {

namespace {

// Read-only once made, so every page on every thread shares it.
litehtml::context& DefaultContext()
{
    // The context is made once by a static local initializer and is never deleted, so it outlives
    // every document that points at it.
    static litehtml::context* context = [] {
        auto* made = new litehtml::context();
        made->load_master_stylesheet(DefaultStyleSheet());
        return made;
    }();
    return *context;
}

// Escapes only '&', '<' and '>', which is enough for element text but not for attribute values:
// "a<b&c" becomes "a&lt;b&amp;c".
std::string EscapedText(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

// Walks the tree depth-first in document order, using its own stack instead of recursion. A visit
// that returns false ends the whole walk, not just the current branch.
template <typename Visit>
void WalkElements(const litehtml::element::ptr& root, Visit visit)
{
    if (!root)
        return;
    std::vector<litehtml::element::ptr> pending { root };
    while (!pending.empty()) {
        litehtml::element::ptr element = std::move(pending.back());
        pending.pop_back();
        if (!visit(element))
            return;
        // Children are pushed last to first, so the first child is popped next and the order
        // matches document order.
        for (size_t i = element->get_children_count(); i > 0; --i)
            pending.push_back(element->get_child(static_cast<int>(i - 1)));
    }
}

bool IsTablePart(litehtml::style_display display)
{
    switch (display) {
    case litehtml::display_table:
    case litehtml::display_inline_table:
    case litehtml::display_table_caption:
    case litehtml::display_table_cell:
    case litehtml::display_table_column:
    case litehtml::display_table_column_group:
    case litehtml::display_table_footer_group:
    case litehtml::display_table_header_group:
    case litehtml::display_table_row:
    case litehtml::display_table_row_group:
        return true;
    default:
        return false;
    }
}

// True when the element itself, or any of its descendants, has a table display value.
bool HoldsTableParts(const litehtml::element::ptr& element)
{
    if (IsTablePart(element->get_display()))
        return true;
    for (size_t i = 0; i < element->get_children_count(); ++i) {
        if (HoldsTableParts(element->get_child(static_cast<int>(i))))
            return true;
    }
    return false;
}

} // namespace

// The URL is escaped, so any markup in it shows as text on the error page.
std::string ErrorPageHtml(const std::string& url)
{
    return "<html><head><title>无法显示网页</title></head>"
           "<body style=\"font-size:12px; margin:20px\"><h3 style=\"font-size:14px\">无法显示网页</h3>"
           "<p>您要访问的网页不存在或暂时无法打开。</p><p style=\"color:#666666\">"
        + EscapedText(url) + "</p></body></html>";
}

// m_resources is declared before m_container, so it has been moved into place before the container
// is built with it.
PageView::PageView(PageViewHost& host, std::string url, PageResources resources)
    : m_host(host)
    , m_url(std::move(url))
    , m_resources(std::move(resources))
    , m_container(m_resources, this)
{
    // Relative links and script navigations resolve against this base URL.
    m_container.SetBaseUrl(m_url);
}

PageView::~PageView()
{
    // The document's elements may still call into the container while they
    // go, so it is released while the container lives.
    m_replacedTableParts.reset();
    m_document.reset();
    m_scripts.reset();
}

void PageView::Load(const PageSource& source)
{
    // The holder of replaced table parts belongs to the old document, so it is dropped before the
    // new document is made.
    m_replacedTableParts.reset();
    m_document = litehtml::document::createFromUTF8(source.html.c_str(), &m_container, &DefaultContext());
    // Forces the next Layout to render even if the size is unchanged.
    m_dirty = true;
    for (const PageScript& script : source.scripts) {
        std::string text = script.text;
        // A script with a source address runs the bytes loaded for it; if no bytes were loaded, it
        // is skipped without reporting an error.
        if (!script.source.empty()) {
            const std::string* bytes = m_resources.Bytes(script.source);
            if (bytes == nullptr)
                continue;
            text = *bytes;
        }
        ScriptError error;
        // Inline scripts are named by the page URL. A script error stops the remaining scripts
        // only when the host returns false.
        if (!Scripts().Run(text, script.source.empty() ? m_url : script.source, error) && !m_host.OnScriptError(error))
            break;
    }
}

void PageView::RunScript(const std::string& code)
{
    ScriptError error;
    // The host's answer is ignored here, because there are no further scripts to stop.
    if (!Scripts().Run(code, m_url, error))
        m_host.OnScriptError(error);
}

ScriptEngine& PageView::Scripts()
{
    // The engine and its heap are made only when a script or handler first runs.
    if (!m_scripts)
        m_scripts = std::make_unique<ScriptEngine>(*this);
    return *m_scripts;
}

void PageView::Layout(int width, int height)
{
    if (!m_document)
        return;
    // Nothing changed, so the last render still holds.
    if (!m_dirty && width == m_layoutWidth && height == m_layoutHeight)
        return;
    m_container.SetViewSize(width, height);
    m_document->media_changed();
    // The document is rendered at least 1 pixel wide, but the unclamped width is stored. A
    // repeated call with width 0 is therefore still skipped.
    m_document->render(std::max(width, 1));
    m_layoutWidth = width;
    m_layoutHeight = height;
    m_dirty = false;
}

int PageView::ContentWidth() const
{
    return m_document ? m_document->width() : 0;
}

int PageView::ContentHeight() const
{
    return m_document ? m_document->height() : 0;
}

void PageView::Draw(cairo_t* cr, int scrollX, int scrollY, const RECT& clip)
{
    if (!m_document)
        return;
    // The clip is moved into document coordinates: clip (10,20)-(110,70) with scroll (0,300) gives
    // an area at x 10, y 320, 100 wide and 50 high.
    litehtml::position area(clip.left + scrollX, clip.top + scrollY, clip.right - clip.left, clip.bottom - clip.top);
    m_document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), -scrollX, -scrollY, &area);
}

bool PageView::MouseMove(int x, int y, int scrollX, int scrollY)
{
    litehtml::position::vector boxes;
    // litehtml receives both document and client coordinates. The changed boxes it returns are not
    // used, since a true result means a full redraw.
    return m_document && m_document->on_mouse_over(x + scrollX, y + scrollY, x, y, boxes);
}

bool PageView::MouseLeave()
{
    litehtml::position::vector boxes;
    return m_document && m_document->on_mouse_leave(boxes);
}

bool PageView::MouseDown(int x, int y, int scrollX, int scrollY)
{
    litehtml::position::vector boxes;
    return m_document && m_document->on_lbutton_down(x + scrollX, y + scrollY, x, y, boxes);
}

bool PageView::MouseUp(int x, int y, int scrollX, int scrollY)
{
    if (!m_document)
        return false;
    // The handler runs before the link is followed, and a handler that
    // returns false keeps the link from being followed.
    m_suppressAnchor = RunClickHandlers(x, y, scrollX, scrollY);
    // A local reference keeps the document alive through on_lbutton_up, even if m_document is
    // reset or replaced during it.
    litehtml::document::ptr keep = m_document;
    litehtml::position::vector boxes;
    const bool changed = keep->on_lbutton_up(x + scrollX, y + scrollY, x, y, boxes);
    // Cleared so that later anchor clicks that do not come from this mouse up are followed.
    m_suppressAnchor = false;
    return changed;
}

bool PageView::RunClickHandlers(int x, int y, int scrollX, int scrollY)
{
    // Starts at the deepest element under the point and climbs through its ancestors. Only the
    // nearest element with an onclick runs; its result is returned at once.
    litehtml::element::ptr element = m_document->root()->get_element_by_point(x + scrollX, y + scrollY, x, y);
    for (; element; element = element->parent()) {
        const char* code = element->get_attr("onclick");
        if (code == nullptr)
            continue;
        bool cancelled = false;
        ScriptError error;
        if (!Scripts().RunHandler(code, cancelled, error))
            m_host.OnScriptError(error);
        return cancelled;
    }
    return false;
}

void PageView::OnAnchorClick(const std::string& url, const litehtml::element::ptr& element)
{
    if (m_suppressAnchor)
        return;
    // A link with no target attribute is passed on with an empty target.
    const char* target = element ? element->get_attr("target") : nullptr;
    m_host.OnFollowLink(url, target != nullptr ? target : "");
}

void PageView::OnCursor(const std::string& cursor)
{
    m_host.OnPageCursor(cursor);
}

void PageView::OnTitle(const std::string& title)
{
    m_title = title;
}

litehtml::element::ptr PageView::FindById(const std::string& id) const
{
    litehtml::element::ptr found;
    // An empty id never matches. When ids repeat, the first element in document order wins.
    if (!m_document || id.empty())
        return found;
    WalkElements(m_document->root(), [&](const litehtml::element::ptr& element) {
        const char* value = element->get_attr("id");
        if (value != nullptr && id == value) {
            found = element;
            return false;
        }
        return true;
    });
    return found;
}

bool PageView::ElementBox(const std::string& id, RECT& box) const
{
    litehtml::element::ptr element = FindById(id);
    if (!element)
        return false;
    // The placement is in document coordinates, not view coordinates.
    const litehtml::position place = element->get_placement();
    box = { place.left(), place.top(), place.right(), place.bottom() };
    return true;
}

bool PageView::ElementText(const std::string& id, std::string& text)
{
    litehtml::element::ptr element = FindById(id);
    if (!element)
        return false;
    // Cleared first because get_text appends to the string.
    text.clear();
    element->get_text(text);
    return true;
}

bool PageView::SetElementContent(const std::string& id, const std::string& content, bool markup)
{
    litehtml::element::ptr element = FindById(id);
    if (!element)
        return false;
    // The engine lists every table part for the document's life and fixes
    // up each one's parent at every later insertion, so a replaced part
    // without a parent would crash it: replaced content that holds table
    // parts moves to a holder that is never drawn.
    std::vector<litehtml::element::ptr> replaced;
    // The children are copied out first, because removing them while reading by index would shift
    // the indices.
    for (size_t i = 0; i < element->get_children_count(); ++i)
        replaced.push_back(element->get_child(static_cast<int>(i)));
    for (const litehtml::element::ptr& child : replaced) {
        if (!HoldsTableParts(child))
            continue;
        if (!m_replacedTableParts)
            m_replacedTableParts = m_document->create_element("div", {});
        element->removeChild(child);
        m_replacedTableParts->appendChild(child);
    }
    // Whatever stayed in the element (parts without tables) is cleared here.
    element->clearRecursive();
    // Markup from a script goes through the same cleaning as a page.
    const std::string html = markup ? ParseFragment(content, m_url).html : EscapedText(content);
    m_document->append_children_from_utf8(*element, html.c_str());
    // The engine reads the markup as a document of its own and appends its
    // html element; the fragment's nodes are moved up out of its body.
    std::vector<litehtml::element::ptr> wrappers;
    std::vector<litehtml::element::ptr> nodes;
    for (size_t i = 0; i < element->get_children_count(); ++i) {
        litehtml::element::ptr wrapper = element->get_child(static_cast<int>(i));
        wrappers.push_back(wrapper);
        for (size_t j = 0; j < wrapper->get_children_count(); ++j) {
            litehtml::element::ptr part = wrapper->get_child(static_cast<int>(j));
            // Only the body's children are kept; head and any other wrapper children are dropped.
            if (part->get_tagName() == nullptr || std::string_view(part->get_tagName()) != "body")
                continue;
            for (size_t k = 0; k < part->get_children_count(); ++k)
                nodes.push_back(part->get_child(static_cast<int>(k)));
        }
    }
    for (const litehtml::element::ptr& wrapper : wrappers)
        element->removeChild(wrapper);
    for (const litehtml::element::ptr& node : nodes) {
        element->appendChild(node);
        // The parent is set explicitly and styles are parsed again, because the nodes were parsed
        // as part of the discarded wrapper.
        node->parent(element);
        node->parse_styles(true);
    }
    // Forces the next Layout to render the changed content.
    m_dirty = true;
    return true;
}

void PageView::Navigate(const std::string& url)
{
    // Relative addresses from scripts resolve against the page's base URL before the host sees
    // them.
    m_host.OnScriptNavigate(ResolveUrl(m_container.BaseUrl(), url));
}

void PageView::Reload()
{
    m_host.OnScriptReload();
}

void PageView::OpenWindow(const std::string& url)
{
    // An empty address opens a blank window instead of resolving to the base URL.
    m_host.OnScriptOpenWindow(url.empty() ? std::string("about:blank") : ResolveUrl(m_container.BaseUrl(), url));
}

void PageView::Alert(const std::string& text)
{
    m_host.OnScriptAlert(text);
}

IDispatch* PageView::External()
{
    return m_host.PageExternal();
}

std::string PageView::Text() const
{
    std::string text;
    // With no document, the text is empty.
    if (m_document)
        m_document->root()->get_text(text);
    return text;
}

} // namespace platform::browser
