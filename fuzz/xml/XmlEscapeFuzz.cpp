// Escaping then unescaping gives the text back; unescaping any text is safe.
#include "xml/XmlEscape.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (xml::UnescapeXmlText(xml::EscapeXmlText(text)) != text)
        __builtin_trap();
    (void)xml::UnescapeXmlText(text);
    return 0;
}
