#pragma once

// The text/uri-list that file managers drag files as: one URI per line
// (CR LF, or LF alone), '#' lines are comments. Only file: URIs of this
// machine count: "file:///path", "file://localhost/path" or
// "file://<this host>/path", percent-decoded. Bad lines are skipped, never
// fatal; a decoded NUL or a relative path skips the line too.

#include <string>
#include <string_view>
#include <vector>

namespace platform::window::x11 {

// The native paths of the list, in its order, at most `limit` of them.
std::vector<std::string> FilePathsOfUriList(std::string_view text, std::string_view hostName, size_t limit = 4096);

} // namespace platform::window::x11
