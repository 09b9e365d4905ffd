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
    bool usedDefault = false;
    // UTF-8 into the system code page, the common case, goes in one pass:
    // the same text without a UTF-16 copy of it between.
    if (source == CP_UTF8 && (destination == CP_ACP || destination == GetACP())) {
        if (m_source.empty())
            return std::string();
        std::string result = platform::Utf8ToGbk(m_source, &usedDefault);
        m_lost = usedDefault;
        return result;
    }
    if (source != 1200) {
        if (m_source.empty() || !Convertible(source))
            return std::string();
        widened = platform::ToUtf16(m_source, source);
        wide = widened;
    }
    if (wide.empty() || !Convertible(destination))
        return std::string();
    std::string result = platform::FromUtf16(wide, destination, &usedDefault);
    // The pages without a used-default flag report no loss.
    m_lost = usedDefault && !xml::IsNoFlagCodePage(static_cast<int>(destination));
    return result;
}
