#pragma once

// A page made safe for the engine: the HTML is parsed once (gumbo) and
// written out again as plain, well-formed markup, with what the page loads
// listed for fetching and its scripts taken out in document order.
//
// Hostile pages stay bounded here: at most `kMaxPageTags` tags of the input
// are read (the rest is dropped), elements nest at most `kMaxNestingDepth`
// deep (deeper elements are left out with their contents), and at most
// `kMaxPageElements` elements are kept. Comments, scripts and <noscript>
// blocks are not written out. Thread-safe (pure functions).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::browser {

constexpr size_t kMaxPageTags = 10000;
constexpr int kMaxNestingDepth = 256;
constexpr size_t kMaxPageElements = 16384;

struct PageScript {
    // Resolved address of an external script; empty for an inline one.
    std::string source;
    std::string text;
};

struct PageSource {
    std::string html;
    std::vector<PageScript> scripts;
    // Resolved addresses, each once, in document order.
    std::vector<std::string> styleSheets;
    std::vector<std::string> images;
    std::vector<std::string> frames;
    // True when one of the limits above cut the page.
    bool truncated = false;
};

// `baseUrl` resolves the page's relative addresses.
PageSource ParsePage(std::string_view utf8, const std::string& baseUrl);

// The same for markup that goes inside an element (a script's innerHTML):
// only the markup of the fragment itself, no document around it.
PageSource ParseFragment(std::string_view utf8, const std::string& baseUrl);

// The addresses a style sheet refers to: @import targets and url(...)
// values, resolved against `baseUrl`.
struct CssReferences {
    std::vector<std::string> imports;
    std::vector<std::string> urls;
};
CssReferences FindCssReferences(std::string_view css, const std::string& baseUrl);

} // namespace platform::browser
