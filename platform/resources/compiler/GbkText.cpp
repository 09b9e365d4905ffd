/*
 * Converts UTF-8 text to the system code page (CP_ACP) by way of UTF-16. Each of the two steps
 * first calls with no buffer to learn the size, then calls again to fill it. The status tells
 * which step refused the text, and bytes are left empty unless it is Ok.
 */
#include "platform/resources/compiler/GbkText.h"

#include "platform/base/CodePage.h"

namespace platform::resources::compiler {

GbkText ToGbkText(std::string_view utf8)
{
    GbkText result;
    // Empty input returns Ok with no bytes before any conversion call is made.
    if (utf8.empty())
        return result;
    int sourceLength = static_cast<int>(utf8.size());
    // MB_ERR_INVALID_CHARS makes a malformed sequence return 0, which is reported as InvalidUtf8.
    int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), sourceLength, nullptr, 0);
    if (wideLength <= 0) {
        result.status = GbkTextStatus::InvalidUtf8;
        return result;
    }
    std::u16string wide(static_cast<size_t>(wideLength), u'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), sourceLength, wide.data(), wideLength);
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
    result.bytes.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, result.bytes.data(), length, nullptr, &usedDefault);
    // usedDefault is set when a character had no mapping and got the default character instead.
    // Such output is thrown away rather than stored.
    if (usedDefault || length <= 0) {
        result.status = GbkTextStatus::NotInGbk;
        result.bytes.clear();
    }
    return result;
}

const char* DescribeGbkTextStatus(GbkTextStatus status)
{
    switch (status) {
    case GbkTextStatus::Ok:
        return "the text converts to GBK";
    case GbkTextStatus::InvalidUtf8:
        return "the text is not valid UTF-8";
    case GbkTextStatus::NotInGbk:
        return "the text has a character that GBK cannot hold";
    }
    return "the text cannot be converted";
}

} // namespace platform::resources::compiler
