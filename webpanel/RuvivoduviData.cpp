/*
 * Reads the panel's settings as exported variables of the Ruvivoduvi library. Each accessor looks
 * its export up by name with GetProcAddress on every call and reads through the pointer, so a
 * change the library makes to a variable shows at the next read.
 */
#include "webpanel/RuvivoduviData.h"

#include "net/helpers/AppFolder.h"
#include "platform/kernel/Module.h"

#include <mutex>

namespace {

HMODULE Library()
{
    // Loaded once, on the first call, through a function-local static; a failed load is not
    // retried.
    static HMODULE library = [] { return LoadLibrary(GetAppFolder() + "Ruvivoduvi.dll"); }();
    return library;
}

int Integer(const char* name)
{
    const auto* value = reinterpret_cast<const int*>(GetProcAddress(Library(), name));
    // Integer exports are the variables themselves, read through the address.
    return value != nullptr ? *value : 0;
}

// The text exports of the panel are pointers to strings.
CString Text(const char* name)
{
    const auto* value = reinterpret_cast<const char* const*>(GetProcAddress(Library(), name));
    return value != nullptr && *value != nullptr ? CString(*value) : CString();
}

} // namespace

int WendlowWidth() { return Integer("g_iWendlowWidth"); }
int WendlowHeight() { return Integer("g_iWendlowHeight"); }
int WendlowTopHeight() { return Integer("g_iWendlowTopHeight"); }
int WendlowBottomHeight() { return Integer("g_iWendlowBottomHeight"); }
CString WendlowGameToolUrl() { return Text("g_szWendlowGameToolUrl"); }
CString ForumUrl() { return Text("g_szForumUrl"); }
CString SearchUrl() { return Text("g_szSearchUrl"); }
CString SearchDomainName() { return Text("g_szSearchDomainName"); }
