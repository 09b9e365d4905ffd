/*
 * Edits the result log by opening it as an XML document, adding or finding one element and setting
 * attributes whose names the flag bits choose; a second helper replaces a byte range while leaving
 * spare capacity, so repeated edits rarely reallocate.
 */
#include "xml/XmlResultLog.h"

#include "xml/XmlDoc.h"

#include <string>

namespace xml {

void AddResult(std::string& log, const char* name, const char* text, DWORD flags, long long number, long long number2)
{
    // The limit is checked before the entry is added, so the entry that takes the log past 1,000
    // bytes is still written whole.
    if (log.size() >= kResultLogLimit)
        return;
    CXmlDoc entries(log, CXmlDoc::Logging::Off);
    if (flags & kResultUpdate)
        entries.FindElement(name);
    else
        entries.AddElement(name);
    if (text) {
        const char* attribute = "tagname";
        // When several text flags are set, type wins over encoding and encoding wins over msg; the
        // number flags rank n, count, length the same way.
        if (flags & kResultTextIsType)
            attribute = "type";
        else if (flags & kResultTextIsEncoding)
            attribute = "encoding";
        else if (flags & kResultTextIsMsg)
            attribute = "msg";
        entries.SetAttribute(attribute, text);
    }
    if (number != kNoNumber) {
        const char* attribute = "offset";
        if (flags & kResultNumberIsN)
            attribute = "n";
        else if (flags & kResultNumberIsCount)
            attribute = "count";
        else if (flags & kResultNumberIsLength)
            attribute = "length";
        entries.SetAttribute(attribute, std::to_string(number).c_str());
    }
    if (number2 != kNoNumber)
        entries.SetAttribute("offset2", std::to_string(number2).c_str());
    log = entries.GetDocument();
}

void ReplaceInString(std::string& target, size_t offset, size_t length, std::string_view text)
{
    size_t newLength = target.size() - length + text.size();
    // Capacity grows by half plus 128 bytes: in a 100-byte string, replacing 10 bytes with 50
    // needs 140, and if capacity is smaller, 140 + 70 + 128 = 338 is reserved.
    if (newLength > target.capacity())
        target.reserve(newLength + newLength / 2 + 128);
    target.replace(offset, length, text);
}

} // namespace xml
