// The user's list text is read from a file anyone may edit and written from
// names and paths that come from the server and the user. Parsing never
// fails; whatever bytes the names and paths hold, the written list parses
// back to the same tools at the same positions; and a parsed list formats to
// text that parses to the same tools again.

#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/UserCollection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Catalogue tools as "id:position" and local programs as "L:position",
// sorted: local programs get fresh ids at every read.
std::vector<std::string> Shape(const toolpanel::ToolMap& tools)
{
    std::vector<std::string> shape;
    for (const auto& [id, record] : tools)
        shape.push_back((record.IsLocal ? std::string("L") : std::to_string(id)) + ":" + std::to_string(record.Position));
    std::sort(shape.begin(), shape.end());
    return shape;
}

// The input's pieces between 0 bytes.
std::vector<CString> Pieces(std::string_view bytes)
{
    std::vector<CString> pieces;
    for (size_t start = 0; start <= bytes.size();) {
        size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        pieces.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    toolpanel::ToolCatalogue catalogue("\\m\\");

    // Records whose names and paths are the input's pieces: every third
    // piece starts a local program (its path, then its name), the others
    // name catalogue tools.
    const std::vector<CString> pieces = Pieces(bytes);
    toolpanel::ToolMap written;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int32_t position = static_cast<int32_t>(i);
        if (i % 3 == 0 && i + 1 < pieces.size()) {
            const int32_t id = -101 - position;
            written[id] = toolpanel::ToolRecord {
                .ToolId = id, .ToolName = pieces[i + 1], .ExePath = pieces[i], .IsLocal = 1, .Position = position
            };
            ++i;
        } else {
            const int32_t id = position + 1;
            written[id] = toolpanel::ToolRecord { .ToolId = id, .ToolName = pieces[i], .Position = position };
        }
    }
    toolpanel::ToolMap read;
    toolpanel::ParseUserCollection(toolpanel::FormatUserCollection(written), catalogue, read);
    if (Shape(read) != Shape(written))
        std::abort();

    // The input as list text.
    toolpanel::ToolMap first;
    toolpanel::ParseUserCollection(CString(bytes), catalogue, first);
    toolpanel::ToolMap second;
    toolpanel::ParseUserCollection(toolpanel::FormatUserCollection(first), catalogue, second);
    if (Shape(first) != Shape(second))
        std::abort();
    return 0;
}
