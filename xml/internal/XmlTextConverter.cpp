#include "xml/internal/XmlTextConverter.h"

#include "platform/base/CodePage.h"
#include "xml/XmlEncoding.h"

namespace {

UINT PageOf(std::string_view name)
{
    int codePage = xml::CodePageFromEncodingName(name);
    return codePage < 0 ? CP_ACP : static_cast<UINT>(codePage);
}

// The system code page, UTF-8, or a page the platform has a converter for.
bool Convertible(UINT codePage)
{
    return codePage == CP_ACP || codePage == GetACP() || codePage == CP_UTF8 || IsValidCodePage(codePage);
}

} // namespace

// One pass each way through UTF-16: a document is converted whole, and
// asking for the length first would convert it twice.
std::string CTextConverter::Convert(std::string_view destinationEncoding)
{
    UINT destination = PageOf(destinationEncoding);
    std::u16string widened;
    std::u16string_view wide = m_wideSource;
    UINT source = PageOf(m_sourceEncoding);
    if (source != 1200) {
        if (m_source.empty() || !Convertible(source))
            return std::string();
        widened = platform::ToUtf16(m_source, source);
        wide = widened;
    }
    if (wide.empty() || !Convertible(destination))
        return std::string();
    bool usedDefault = false;
    std::string result = platform::FromUtf16(wide, destination, &usedDefault);
    // The pages without a used-default flag report no loss.
    m_lost = usedDefault && !xml::IsNoFlagCodePage(static_cast<int>(destination));
    return result;
}
