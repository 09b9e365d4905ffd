#include "xml/internal/XmlTextConverter.h"

#include "platform/base/CodePage.h"
#include "xml/XmlEncoding.h"

#include <climits>
#include <vector>

namespace {

UINT PageOf(std::string_view name)
{
    int codePage = xml::CodePageFromEncodingName(name);
    return codePage < 0 ? CP_ACP : static_cast<UINT>(codePage);
}

} // namespace

std::string CTextConverter::Convert(std::string_view destinationEncoding)
{
    UINT destination = PageOf(destinationEncoding);
    std::u16string widened;
    std::u16string_view wide = m_wideSource;
    if (PageOf(m_sourceEncoding) != 1200) {
        if (m_source.empty() || m_source.size() > INT_MAX)
            return std::string();
        UINT source = PageOf(m_sourceEncoding);
        int sourceLength = static_cast<int>(m_source.size());
        int length = MultiByteToWideChar(source, 0, m_source.data(), sourceLength, nullptr, 0);
        if (length <= 0)
            return std::string();
        widened.resize(static_cast<size_t>(length));
        length = MultiByteToWideChar(source, 0, m_source.data(), sourceLength, widened.data(), length);
        widened.resize(static_cast<size_t>(std::max(length, 0)));
        wide = widened;
    }
    if (wide.empty() || wide.size() > INT_MAX)
        return std::string();
    BOOL usedDefault = FALSE;
    BOOL* flag = xml::IsNoFlagCodePage(static_cast<int>(destination)) ? nullptr : &usedDefault;
    int wideLength = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(destination, 0, wide.data(), wideLength, nullptr, 0, nullptr, flag);
    if (length <= 0)
        return std::string();
    std::string result(static_cast<size_t>(length) + static_cast<size_t>(length) / 100, '\0');
    length = WideCharToMultiByte(destination, 0, wide.data(), wideLength, result.data(), static_cast<int>(result.size()),
        nullptr, flag);
    result.resize(static_cast<size_t>(std::max(length, 0)));
    m_lost = usedDefault != FALSE;
    return result;
}
