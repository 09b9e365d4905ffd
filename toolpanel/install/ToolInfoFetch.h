#pragma once

// Fetching a catalogue tool's entry file and icon from the box's catalogue
// service into the tool's entry folder.

#include "platform/base/CString.h"
#include "toolpanel/ToolCatalogue.h"

#include <cstdint>

namespace toolpanel {

// The service addresses the tool work uses, as the library's data exports
// give them.
struct ToolServiceAddresses {
    // g_szToolInfoFileUrl: the entry's address is this + id + `entryName`,
    // the icon's this + id + "/" + its file name.
    CString entryBase;
    // g_szToolInfoTxtNameUrl.
    CString entryName;
    // The tool-use statistics: "http://" + g_szToolUseDataSubmitDomainName
    // + g_szToolUseDataSubmitUrl.
    CString toolUse;
};

// Downloads the entry file (always in full) and then the icon it names into
// the entry folder; true only when both arrived. A failed download leaves
// the file that was there before. The icon name is the server's, so only
// its plain file name is used.
bool FetchToolInfo(const ToolCatalogue& catalogue, const ToolServiceAddresses& addresses, int32_t id);
// The same, telling a server that could not be reached (or broke off the
// transfer) from one that has no such entry: the catalogue's entry fetcher.
EntryFetch FetchEntryFromServer(const ToolCatalogue& catalogue, const ToolServiceAddresses& addresses, int32_t id);

} // namespace toolpanel
