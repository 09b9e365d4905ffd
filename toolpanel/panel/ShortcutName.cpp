/*
 * Builds a desktop shortcut name by walking the tool name one GBK character at a time. A trail
 * byte that happens to equal a reserved symbol stays part of its character.
 */
#include "toolpanel/panel/ShortcutName.h"

#include "platform/base/GbkText.h"

#include <cstring>
#include <string>
#include <string_view>

CString DesktopShortcutName(const CString& toolName)
{
    const std::string_view text(toolName.GetString(), static_cast<size_t>(toolName.GetLength()));
    std::string name;
    for (size_t i = 0; i < text.size();) {
        const size_t length = platform::GbkCharLength(text, i);
        // strchr also matches the terminating NUL, so the explicit '\0' test keeps an embedded NUL
        // byte rather than replacing it.
        if (length == 1 && std::strchr("\\/:*?\"<>|", text[i]) != nullptr && text[i] != '\0')
            name += '_';
        else
            name.append(text.substr(i, length));
        i += length;
    }
    if (name.empty() || name == "." || name == "..")
        name = "Tool";
    return CString(name.c_str(), static_cast<int>(name.size()));
}
