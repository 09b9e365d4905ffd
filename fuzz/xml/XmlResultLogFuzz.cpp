// Any text written to the result log reads back unchanged, and the log
// stays a run of empty-element tags.
#include "xml/XmlDoc.h"
#include "xml/XmlResultLog.h"

#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // Small enough that the log stays below its limit after both entries.
    if (size > 100 || text.find('\0') != std::string::npos)
        return 0;
    // A lead byte in the last position would pair with the closing quote;
    // the log's texts are whole characters of the system code page.
    if (!text.empty() && IsCharBoundary(text, text.size() - 1) && IsDBCSLeadByte(static_cast<BYTE>(text.back())))
        return 0;
    std::string log;
    xml::AddResult(log, "bom");
    xml::AddResult(log, "lone_end_tag", text.c_str(), 0, static_cast<long long>(size));
    xml::AddResult(log, "bom", text.c_str(), xml::kResultTextIsType | xml::kResultUpdate);
    CXmlDoc doc(log);
    if (doc.GetResult() != "<root_has_sibling/>" || !doc.FindElement("bom") || doc.GetAttributeAt(doc.GetElementPos(), "type").str() != text)
        __builtin_trap();
    if (!doc.FindElement("lone_end_tag") || doc.GetAttributeAt(doc.GetElementPos(), "tagname").str() != text)
        __builtin_trap();
    return 0;
}
