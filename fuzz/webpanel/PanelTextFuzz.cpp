// What the browser panel reads from outside as text: the search service's
// reply and the addresses pages navigate to (special links).

#include "webpanel/SpecialLinks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)SearchResultUrl(text);
    (void)SpecialLinkOf(CString(text));
    return 0;
}
