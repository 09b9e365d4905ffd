/*
 * Compares names byte for byte except that single-byte characters fold ASCII case, and finds a
 * byte only where a character starts. Both functions walk the text with GbkCharLength, so the two
 * bytes of a double-byte character are always taken together.
 */
#include "platform/files/internal/NameMatch.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/GbkText.h"

namespace platform {

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    size_t i = 0;
    while (i < a.size()) {
        size_t length = GbkCharLength(a, i);
        // The lengths differ when one name has a lead byte where the other has a single-byte
        // character; the names then differ, and stepping on would put the two walks out of step.
        if (length != GbkCharLength(b, i))
            return false;
        if (length == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

size_t FindCharAtBoundary(std::string_view text, char ch, size_t start)
{
    // The walk starts at 0 rather than at `start`, since only a walk from the beginning knows
    // where characters begin; a byte at or after `start` matches only on a boundary.
    for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
        if (i >= start && text[i] == ch)
            return i;
    }
    return std::string_view::npos;
}

} // namespace platform
