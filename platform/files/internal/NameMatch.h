#pragma once

// Names of profile sections and keys and of registry keys and values compare
// without regard to ASCII case, as the platform's did. Double-byte characters
// of the system code page compare byte for byte: a trail byte that happens to
// be an ASCII letter is never folded.

#include <string_view>

namespace platform {

bool NamesEqualNoCase(std::string_view a, std::string_view b);

// Byte index of the first `ch` at a character boundary, or npos. Needed for
// "]" and "\", which can be trail bytes of double-byte characters.
size_t FindCharAtBoundary(std::string_view text, char ch, size_t start = 0);

} // namespace platform
