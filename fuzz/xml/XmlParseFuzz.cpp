// Parses any bytes and walks every element, reading names and attributes.
#include "xml/XmlDoc.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Walks elements with FindElement and, inside each, its children with FindChildElement, reading
// one attribute from each, so both cursor paths run over whatever the parser made of the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXmlDoc doc(std::string_view(reinterpret_cast<const char*>(data), size));
    doc.ResetPosition();
    while (doc.FindElement()) {
        (void)doc.GetAttributeAt(doc.GetElementPos(), "a");
        while (doc.FindChildElement())
            (void)doc.GetChildAttribute("Url");
    }
    const std::string& text = doc.GetDocument();
    // Then visits every element by index, starting at 1, turning each index into a position with
    // PosFromIndex.
    for (size_t index = 1; index < doc.GetElementCount(); ++index) {
        XmlElementPos pos = CXmlPosArray::PosFromIndex(index);
        XmlElementRecord record = doc.GetElementRecord(pos);
        // Traps unless the record lies wholly inside the parsed text and its start tag inside the
        // record.
        if (record.start + record.length > text.size() || record.startTagLength > record.length)
            __builtin_trap();
        (void)doc.GetTagName(pos);
        // Puts the cursor on this element under its recorded parent, so the child search below
        // starts from each element in turn.
        doc.SetPosition(record.parent, pos, 0);
        (void)doc.GetAttributeAt(pos, "IsEnable");
        (void)doc.FindChildElement("P");
    }
    return 0;
}
