#include "skin/controls/WebAddress.h"

#include <cctype>
#include <string_view>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(const CString& address)
{
    const std::string_view text(address.GetString(), static_cast<size_t>(address.GetLength()));
    for (std::string_view scheme : { std::string_view("http://"), std::string_view("https://") }) {
        if (StartsWithNoCase(text, scheme))
            return text.size() > scheme.size();
    }
    return false;
}
