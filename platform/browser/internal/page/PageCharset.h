#pragma once

// The text of a page as UTF-8 for the engine. The encoding comes from, in
// this order: a byte-order mark, the charset of the answer's Content-Type,
// a <meta> charset declaration near the start of the page, and otherwise
// the system code page (GBK), as the system's own pages are written.
// Undecodable bytes become U+FFFD. Thread-safe.

#include <string>
#include <string_view>

namespace platform::browser {

// The charset a page declares in a <meta> tag within its first 4096 bytes
// ("charset=..." or an http-equiv Content-Type), lower case; empty when none.
std::string DeclaredCharset(std::string_view page);

// The charset parameter of a Content-Type value, lower case; empty when none.
std::string ContentTypeCharset(std::string_view contentType);

std::string DecodePage(std::string_view bytes, std::string_view contentType);

// Decodes `bytes` in the named charset; false when the name is unknown.
bool DecodeCharset(std::string_view bytes, std::string_view charset, std::string& utf8);

} // namespace platform::browser
