#include "platform/files/PathMapping.h"

#include "platform/base/CodePage.h"

#include <algorithm>

namespace platform {

std::string NativePath(std::string_view systemPath)
{
    // Converted first, so that a GBK trail byte equal to "\" is part of its
    // character and never taken for a separator.
    std::string native = GbkToUtf8(systemPath);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

CString SystemPath(std::string_view nativePath)
{
    std::string utf8(nativePath);
    std::replace(utf8.begin(), utf8.end(), '/', '\\');
    return CString(Utf8ToGbk(utf8));
}

std::optional<CString> ExactSystemPath(std::string_view nativePath)
{
    CString system = SystemPath(nativePath);
    if (NativePath(system.view()) != nativePath)
        return std::nullopt;
    return system;
}

} // namespace platform
