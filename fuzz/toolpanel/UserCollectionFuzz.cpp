// The user's list text and the entry names taken from server data: parsing
// never fails, and a parsed list formats to text that parses to the same
// catalogue tools and positions.

#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"
#include "toolpanel/UserCollection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Catalogue tools as "id:position" and the number of local programs.
std::string CatalogueShape(const toolpanel::ToolMap& tools)
{
    std::string shape;
    size_t local = 0;
    for (const auto& [id, record] : tools) {
        if (record.IsLocal)
            ++local;
        else
            shape += std::to_string(id) + ":" + std::to_string(record.Position) + ";";
    }
    return shape + "L" + std::to_string(local);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CString text(std::string(reinterpret_cast<const char*>(data), size));
    toolpanel::ToolCatalogue catalogue("\\m\\");
    toolpanel::ToolMap first;
    toolpanel::ParseUserCollection(text, catalogue, first);
    CString formatted = toolpanel::FormatUserCollection(first);
    toolpanel::ToolMap second;
    toolpanel::ParseUserCollection(formatted, catalogue, second);
    if (CatalogueShape(first) != CatalogueShape(second))
        std::abort();

    CString icon = toolpanel::PlainIconFileName(text);
    if (icon.Find('\\') >= 0 || icon.Find('/') >= 0 || icon == "." || icon == "..")
        std::abort();
    toolpanel::IsContainedRelativePath(text);
    toolpanel::UpgradeKindFor(text, 5);
    return 0;
}
