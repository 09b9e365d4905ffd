// ".lnk" files come from the user's desktop and from drops on the tool grid.
// Any bytes load or are refused; a loaded link hands out its target within
// any buffer, never half a character, and saves to a file that loads back
// the same link.

#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/files/ShellLink.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::u16string Wide(const std::string& native)
{
    return std::u16string(native.begin(), native.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const testsupport::TempFolder folder;
    std::ofstream(folder.Native("in.lnk"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::ShellLink link;
    if (FAILED(link.Load(Wide(folder.Native("in.lnk")).c_str())))
        return 0;

    char full[4096] = {};
    const bool hasTarget = SUCCEEDED(link.GetPath(full, sizeof full));
    for (int bufferSize = 1; bufferSize < 8; ++bufferSize) {
        char small[8] = {};
        if (SUCCEEDED(link.GetPath(small, bufferSize)) != hasTarget)
            std::abort();
        const size_t length = std::strlen(small);
        if (length >= static_cast<size_t>(bufferSize) || std::strncmp(small, full, length) != 0
            || !IsCharBoundary(std::string_view(full), length))
            std::abort();
    }

    if (FAILED(link.Save(Wide(folder.Native("out.lnk")).c_str(), TRUE)))
        return 0;
    platform::ShellLink again;
    char back[4096] = {};
    if (FAILED(again.Load(Wide(folder.Native("out.lnk")).c_str())) || SUCCEEDED(again.GetPath(back, sizeof back)) != hasTarget
        || std::strcmp(back, full) != 0 || again.Arguments() != link.Arguments() || again.IconPath() != link.IconPath()
        || again.IconIndex() != link.IconIndex())
        std::abort();
    return 0;
}
