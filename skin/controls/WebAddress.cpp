#include "skin/controls/WebAddress.h"

#include "platform/base/AsciiCase.h"

#include <string_view>

bool IsWebAddress(const CString& address)
{
    const std::string_view text(address.GetString(), static_cast<size_t>(address.GetLength()));
    for (std::string_view scheme : { std::string_view("http://"), std::string_view("https://") }) {
        if (platform::StartsWithIgnoringAsciiCase(text, scheme))
            return text.size() > scheme.size();
    }
    return false;
}
