// The URI lists other programs drop on the presenter's windows.

#include "platform/window/x11/UriList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : platform::window::x11::FilePathsOfUriList(text, "box")) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
