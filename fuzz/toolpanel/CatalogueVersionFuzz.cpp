// The catalogue files publish each tool's latest version as a text
// ("0012", "13#", "14-"): any text gives one of the four upgrade kinds,
// none against an unknown installed version.

#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/ToolRecord.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t installed : { 0, 1, 12, INT_MAX, -5 }) {
        const int32_t kind = toolpanel::UpgradeKindFor(text, installed);
        if (kind < toolpanel::UpgradeKind::None || kind > toolpanel::UpgradeKind::Silent)
            std::abort();
        if ((installed == 0 || installed == INT_MAX) && kind != toolpanel::UpgradeKind::None)
            std::abort();
    }
    return 0;
}
