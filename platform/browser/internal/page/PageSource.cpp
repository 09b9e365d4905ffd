/*
 * Turns a page's HTML into markup the engine reads. The input is cut after kMaxPageTags tags and
 * parsed by gumbo into a tree. Writer walks that tree and writes each kept element back with a
 * checked lowercase name and double-quoted, escaped attributes. While writing, it notes in
 * PageSource the style sheets, images, frames and scripts the page refers to. FindCssReferences
 * serves both the Writer, for style elements and attributes, and callers reading fetched sheets.
 */
#include "platform/browser/internal/page/PageSource.h"

#include "platform/base/AsciiCase.h"
#include "platform/browser/internal/page/PageUrl.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::browser {

namespace {

struct OutputDeleter {
    // Frees the whole tree gumbo built, so every node pointer the Writer holds is valid only while
    // the output lives.
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// The input up to its `kMaxPageTags`-th tag.
std::string_view CapTags(std::string_view page, bool& truncated)
{
    // Counts a '<' only when a letter, '/', '!' or '?' follows, as a tag or comment would start;
    // e.g. "a < b" counts nothing. Cutting at the over-limit '<' keeps every earlier tag whole.
    size_t tags = 0;
    for (size_t i = 0; i + 1 < page.size(); ++i) {
        if (page[i] != '<')
            continue;
        const char next = page[i + 1];
        if (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?') {
            if (++tags > kMaxPageTags) {
                truncated = true;
                return page.substr(0, i);
            }
        }
    }
    return page;
}

std::string TagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    // Unknown tags have no normalized name, so the name is read from the original text, ending at
    // whitespace, '/' or '>' and lowercased; e.g. "<My-Tag x=1>" gives "my-tag".
    gumbo_tag_from_original_text(&piece);
    std::string name;
    for (size_t i = 0; i < piece.length; ++i) {
        const char c = piece.data[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>')
            break;
        name.push_back(platform::AsciiLower(c));
    }
    // A name only of letters, digits and "-" is written; anything else
    // could change the markup's meaning when read again.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))
        || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
        return {};
    return name;
}

// Elements written with a start tag only: Write neither pushes nor closes them, so any children
// gumbo gave them are not written.
bool IsVoid(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_FRAME:
        return true;
    default:
        return false;
    }
}

// Elements whose text is written without escaping, as it was read.
bool IsRawText(GumboTag tag)
{
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_IFRAME || tag == GUMBO_TAG_NOEMBED
        || tag == GUMBO_TAG_NOFRAMES || tag == GUMBO_TAG_PLAINTEXT;
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    // Attribute values are always written inside double quotes, so there only & and " need
    // escaping; in text, < and > are escaped and quotes are not. NUL characters are dropped in
    // both.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += attribute ? "<" : "&lt;";
            break;
        case '>':
            out += attribute ? ">" : "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\0':
            break;
        default:
            out.push_back(c);
        }
    }
}

const char* Attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute != nullptr ? attribute->value : nullptr;
}

void AddOnce(std::vector<std::string>& list, const std::string& url)
{
    // An empty url is skipped, which drops any address ResolveUrl could not resolve.
    if (!url.empty() && std::find(list.begin(), list.end(), url) == list.end())
        list.push_back(url);
}

std::string ChildText(const GumboElement& element)
{
    std::string text;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    return text;
}

bool IsScriptType(const char* type)
{
    // A missing or empty type counts as script; otherwise the lowered type must contain
    // "javascript" or "ecmascript", so "text/JavaScript" counts and "module" does not.
    if (type == nullptr || *type == '\0')
        return true;
    const std::string lower = platform::AsciiLowered(type);
    return lower.find("javascript") != std::string::npos || lower.find("ecmascript") != std::string::npos;
}

class Writer {
public:
    Writer(PageSource& page, const std::string& baseUrl)
        : m_page(page)
        , m_base(baseUrl)
    {
    }

    // A fragment is written without its root element, which only holds it.
    void Write(const GumboNode* document, const GumboNode* fragmentRoot)
    {
        if (fragmentRoot != nullptr) {
            m_skip = fragmentRoot;
            document = fragmentRoot;
        } else if (document->v.document.has_doctype) {
            m_page.html += "<!DOCTYPE html>";
        }
        struct Frame {
            const GumboNode* node;
            unsigned next;
            std::string name;
        };
        // Each frame holds a node, the index of its next child and the name to close it with; the
        // walk keeps its depth in this vector rather than in the call stack.
        std::vector<Frame> stack;
        stack.push_back({ document, 0, document == m_skip ? "root" : "" });
        while (!stack.empty()) {
            // frame refers into stack and is not used after the push below; the next turn takes
            // back() again.
            Frame& frame = stack.back();
            const GumboVector& children = frame.node->type == GUMBO_NODE_DOCUMENT ? frame.node->v.document.children
                                                                                 : frame.node->v.element.children;
            if (frame.next >= children.length) {
                // The document and a fragment's root are only containers and get no end tag.
                if (!frame.name.empty() && frame.node->type != GUMBO_NODE_DOCUMENT && frame.node != m_skip)
                    m_page.html += "</" + frame.name + ">";
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
            const GumboTag parentTag = frame.node->type == GUMBO_NODE_ELEMENT ? frame.node->v.element.tag : GUMBO_TAG_UNKNOWN;
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                // Text under style and the other raw-text elements is written as read, since
                // escaping would change it there; all other text is escaped.
                if (IsRawText(parentTag))
                    m_page.html += child->v.text.text;
                else
                    AppendEscaped(m_page.html, child->v.text.text, false);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                // Depth counts the frames above the child, the document included: a child of the
                // document has depth 1.
                const int depth = static_cast<int>(stack.size());
                std::string name = Open(child->v.element, depth);
                // An empty name leaves the element out with all its contents, since children are
                // only reached through a pushed frame.
                if (!name.empty() && !IsVoid(child->v.element.tag))
                    stack.push_back({ child, 0, std::move(name) });
                break;
            }
            default:
                break;
            }
        }
    }

private:
    // Writes the start tag and notes what the element loads; the name to
    // close it with, or empty when the element and its contents are left
    // out.
    std::string Open(const GumboElement& element, int depth)
    {
        // Scripts are handled before the depth and element limits, so a script element reached
        // with a script type is recorded even past them; no script is written or counted.
        if (element.tag == GUMBO_TAG_SCRIPT) {
            const char* type = Attribute(element, "type");
            if (IsScriptType(type)) {
                const char* src = Attribute(element, "src");
                PageScript script;
                if (src != nullptr && *src != '\0')
                    script.source = ResolveUrl(m_base, src);
                else
                    script.text = ChildText(element);
                // An external script whose address does not resolve is dropped; an inline one is
                // kept with its text, even when that text is empty.
                if (!(src != nullptr && *src != '\0' && script.source.empty()))
                    m_page.scripts.push_back(std::move(script));
            }
            return {};
        }
        if (element.tag == GUMBO_TAG_NOSCRIPT)
            return {};
        if (depth > kMaxNestingDepth || m_elements >= kMaxPageElements) {
            m_page.truncated = true;
            return {};
        }
        std::string name = TagName(element);
        if (name.empty())
            return {};
        // Counted only once its name is accepted, so elements dropped for their name use up none
        // of kMaxPageElements.
        ++m_elements;
        Note(element);
        m_page.html += "<" + name;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string_view attributeName = attribute->name;
            // Names holding whitespace, quotes, '<', '>', '/' or '=' are skipped, as written out
            // they would break the tag or add other attributes.
            if (attributeName.empty()
                || attributeName.find_first_of(" \t\n\r\f\"'<>/=") != std::string_view::npos)
                continue;
            m_page.html += " ";
            m_page.html += attributeName;
            m_page.html += "=\"";
            AppendEscaped(m_page.html, attribute->value, true);
            m_page.html += "\"";
        }
        m_page.html += ">";
        // The sheet's text is only scanned for references here; Write writes it later as raw text.
        if (element.tag == GUMBO_TAG_STYLE)
            NoteCss(ChildText(element), m_base);
        return name;
    }

    void Note(const GumboElement& element)
    {
        // A style attribute is scanned on every kept element; IMG, LINK and frames then note their
        // own attribute, and any other element its background attribute, e.g. <body
        // background="b.gif">.
        if (const char* style = Attribute(element, "style"))
            NoteCss(style, m_base);
        switch (element.tag) {
        case GUMBO_TAG_IMG:
            if (const char* src = Attribute(element, "src"))
                AddOnce(m_page.images, ResolveUrl(m_base, src));
            break;
        case GUMBO_TAG_LINK: {
            const char* rel = Attribute(element, "rel");
            const char* href = Attribute(element, "href");
            if (rel != nullptr && href != nullptr) {
                const std::string lower = platform::AsciiLowered(rel);
                if (lower.find("stylesheet") != std::string::npos)
                    AddOnce(m_page.styleSheets, ResolveUrl(m_base, href));
            }
            break;
        }
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_FRAME:
            if (const char* src = Attribute(element, "src"))
                AddOnce(m_page.frames, ResolveUrl(m_base, src));
            break;
        default:
            if (const char* background = Attribute(element, "background"))
                AddOnce(m_page.images, ResolveUrl(m_base, background));
            break;
        }
    }

    void NoteCss(std::string_view css, const std::string& base)
    {
        CssReferences references = FindCssReferences(css, base);
        for (const std::string& url : references.imports)
            AddOnce(m_page.styleSheets, url);
        for (const std::string& url : references.urls)
            AddOnce(m_page.images, url);
    }

    PageSource& m_page;
    const std::string& m_base;
    size_t m_elements = 0;
    const GumboNode* m_skip = nullptr;
};

std::string Unquote(std::string_view value)
{
    // Trims whitespace, then one pair of matching quotes: " 'a.png' " gives a.png, while a value
    // opening with " and closing with ' keeps both.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

CssReferences FindCssReferences(std::string_view css, const std::string& baseUrl)
{
    CssReferences references;
    // Searches run on a lowered copy for case-insensitive matches, and the offsets found are used
    // on css too, so both must be the same length.
    const std::string lower = platform::AsciiLowered(css);
    size_t at = 0;
    while ((at = lower.find("url(", at)) != std::string::npos) {
        const size_t close = lower.find(')', at + 4);
        if (close == std::string::npos)
            break;
        const std::string value = Unquote(css.substr(at + 4, close - at - 4));
        // A url() counts as imported when the nearest @import before it is followed by only
        // whitespace up to it: "@import url(a.css)" imports a.css, but in "@import 'x.css';
        // p{background:url(b.png)}" b.png is an image.
        const bool imported = lower.rfind("@import", at) != std::string::npos
            && lower.find_first_not_of(" \t\r\n", lower.rfind("@import", at) + 7) == at;
        if (!value.empty() && value.rfind("data:", 0) != 0)
            AddOnce(imported ? references.imports : references.urls, ResolveUrl(baseUrl, value));
        at = close + 1;
    }
    at = 0;
    // This pass finds the quoted form, "@import 'a.css';", which the url( pass does not see; an
    // unquoted target is skipped here, and AddOnce drops any address found twice.
    while ((at = lower.find("@import", at)) != std::string::npos) {
        size_t start = lower.find_first_not_of(" \t\r\n", at + 7);
        // Advanced before the continue so the search always moves past this @import.
        at += 7;
        if (start == std::string::npos || (css[start] != '"' && css[start] != '\''))
            continue;
        const size_t end = css.find(css[start], start + 1);
        if (end == std::string_view::npos)
            break;
        AddOnce(references.imports, ResolveUrl(baseUrl, css.substr(start + 1, end - start - 1)));
    }
    return references;
}

namespace {

PageSource Parse(std::string_view utf8, const std::string& baseUrl, bool fragment)
{
    PageSource page;
    const std::string_view input = CapTags(utf8, page.truncated);
    GumboOptions options = kGumboDefaultOptions;
    // Each recorded error copies the open-element stack; unbounded errors
    // on a deep page cost memory quadratic in its depth.
    options.max_errors = 0;
    if (fragment)
        options.fragment_context = GUMBO_TAG_DIV;
    std::unique_ptr<GumboOutput, OutputDeleter> output(gumbo_parse_with_options(&options, input.data(), input.size()));
    // A failed parse yields an empty page, keeping any truncated flag set by CapTags.
    if (!output)
        return page;
    // For a fragment, gumbo places the nodes under output->root, whose own tags Write leaves out.
    Writer(page, baseUrl).Write(output->document, fragment ? output->root : nullptr);
    return page;
}

} // namespace

PageSource ParsePage(std::string_view utf8, const std::string& baseUrl)
{
    return Parse(utf8, baseUrl, false);
}

PageSource ParseFragment(std::string_view utf8, const std::string& baseUrl)
{
    return Parse(utf8, baseUrl, true);
}

} // namespace platform::browser
