#pragma once

// Escaping of attribute values and unescaping of references, both in the
// system code page with multi-byte characters copied whole.

#include <string>
#include <string_view>

namespace xml {

// "<", "&", ">", "'" and the double quote become "&lt;", "&amp;", "&gt;",
// "&apos;" and "&quot;".
std::string EscapeXmlText(std::string_view text);

// Replaces every usable reference (decimal, hexadecimal, or one of the
// HTML 4.01 names and "apos") by its character in the system code page. An
// unknown name, a reference of more than 9 characters, the code point 0,
// one above U+10FFFF or a surrogate, or a character the code page cannot
// hold keeps its "&" as an ordinary character.
std::string UnescapeXmlText(std::string_view text);

// The code point of a named reference, 0 when the name is unknown. ASCII
// letters compare without regard to case; where two names differ only in
// case, the exact spelling selects its own character, and any other
// spelling the lower-case name's.
char32_t LookupEntity(std::string_view name);

// The number of named references known.
size_t EntityCount();

} // namespace xml
