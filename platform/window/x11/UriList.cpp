/*
 * Turns a dragged text/uri-list into local file paths. The text is split into lines; each line is
 * checked for the file scheme and for a host that means this machine, cut before any query or
 * fragment, and then percent-decoded. A line that fails any check is dropped on its own, and
 * collecting stops once `limit` paths are kept.
 */
#include "platform/window/x11/UriList.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/HexDigit.h"

#include <optional>

namespace platform::window::x11 {

namespace {

constexpr std::string_view kScheme = "file://";

// Decodes %XX escapes; "/a%20b", for example, gives "/a b" (2*16+0 = 32, a space). A truncated or
// non-hex escape such as "%4" or "%zz" rejects the whole text, and so does any NUL, whether
// literal or decoded.
std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // The bounds checks stop reads past the end; a missing digit becomes -1 and counts as
            // invalid.
            int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0')
            return std::nullopt;
        decoded.push_back(c);
    }
    return decoded;
}

std::optional<std::string> PathOfUri(std::string_view uri, std::string_view hostName)
{
    if (!platform::StartsWithIgnoringAsciiCase(uri, kScheme))
        return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    bool here = host.empty() || platform::EqualsIgnoringAsciiCase(host, "localhost")
        || (!hostName.empty() && platform::EqualsIgnoringAsciiCase(host, hostName));
    if (!here)
        return std::nullopt;
    std::string_view path = rest.substr(slash);
    // A query or fragment is not part of a file's name.
    path = path.substr(0, path.find_first_of("?#"));
    return PercentDecoded(path);
}

} // namespace

std::vector<std::string> FilePathsOfUriList(std::string_view text, std::string_view hostName, size_t limit)
{
    std::vector<std::string> paths;
    size_t start = 0;
    // `limit` counts accepted paths only, so skipped lines do not use it up.
    while (start < text.size() && paths.size() < limit) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The last line may lack its LF; start then jumps to the end of the text and the loop
        // stops.
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Only the CR of a CR LF ending is removed; a CR anywhere else stays in the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (std::optional<std::string> path = PathOfUri(line, hostName); path && !path->empty() && path->front() == '/')
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace platform::window::x11
