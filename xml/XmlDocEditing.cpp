/*
 * Edits the document text in place and keeps the element records in step with it. AddElement
 * inserts an empty-element tag at the document level, and SetAttributeAt rewrites part of a start
 * tag. Both then call AdjustOffsets, which shifts every later element by the change in length
 * while walking document order through NextInDocumentOrder, and lengthens every ancestor and the
 * document.
 */
#include "xml/XmlDoc.h"

#include "xml/internal/XmlTokenizer.h"
#include "xml/XmlEscape.h"
#include "xml/XmlResultLog.h"

#include <string>

BOOL CXmlDoc::AddElement(const char* name)
{
    if (m_parent != 0 || !name || !*name)
        return FALSE;
    XmlElementPos root = Rec(0).firstChild;
    // Inserts after the current element, else after the last top-level element (the first one's
    // prev), else as the only element.
    XmlElementPos after = m_current != 0 ? m_current : (root != 0 ? Rec(root).prev : 0);
    size_t offset = m_current != 0 ? Rec(m_current).start + Rec(m_current).length : m_doc.size();
    std::string node = std::string("<") + name + "/>";
    XmlElementPos pos = NewElementSlot();
    xml::ReplaceInString(m_doc, offset, 0, node);
    XmlElementRecord& element = Rec(pos);
    element.start = offset;
    // Example: "<b/>" gets tag length 4; inserted after "<a/>" at offset 4, it makes an 8-byte
    // text.
    element.length = element.startTagLength = node.size();
    if (after == 0) {
        Rec(0).firstChild = pos;
        element.flags |= kXmlFirstChild;
        element.prev = pos;
    } else {
        element.prev = after;
        element.next = Rec(after).next;
        if (element.next != 0)
            Rec(element.next).prev = pos;
        else
            Rec(Rec(0).firstChild).prev = pos;
        Rec(after).next = pos;
    }
    AdjustOffsets(pos, static_cast<std::ptrdiff_t>(node.size()));
    SetPosition(0, pos, 0);
    return TRUE;
}

BOOL CXmlDoc::SetAttribute(const char* name, const char* value)
{
    return SetAttributeAt(m_current, name, value);
}

BOOL CXmlDoc::SetAttribute(const char* name, int value)
{
    return SetAttributeAt(m_current, name, std::to_string(value).c_str());
}

BOOL CXmlDoc::SetAttributeAt(XmlElementPos pos, const char* name, const char* value)
{
    // Even when another position is given, some element must be current.
    if (!Exists(pos) || m_current == 0 || !name || !*name)
        return FALSE;
    std::string quoted = "\"" + xml::EscapeXmlText(value ? value : "") + "\"";
    XmlElementRecord& element = Rec(pos);
    size_t tagEnd = element.start + element.startTagLength;
    XmlAttributeMatch match = xml::FindAttribute(m_doc, element.start + 1, tagEnd, name);
    size_t offset;
    size_t removed = 0;
    std::string text;
    // An existing value's token is replaced by the quoted, escaped value.
    if (match.found && !match.bare) {
        offset = match.tokenStart;
        removed = match.tokenEnd - match.tokenStart;
        text = quoted;
    } else if (match.found) {
        // A bare attribute keeps its name and gains the value.
        offset = match.tokenEnd;
        text = "=" + quoted;
    } else {
        // Never past the ">" that ends the tag.
        offset = std::min(match.stop, tagEnd > element.start + 1 ? tagEnd - 1 : tagEnd);
        text = std::string(" ") + name + "=" + quoted;
    }
    xml::ReplaceInString(m_doc, offset, removed, text);
    // Replacing "x" (3 bytes with its quotes) by "yy" (4 bytes) gives a delta of 1, which is added
    // to the tag and the element here and to everything after and around it through AdjustOffsets.
    std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(removed);
    element.startTagLength += delta;
    element.length += delta;
    AdjustOffsets(pos, delta);
    return TRUE;
}

// Moves every element after `element` in document order (its descendants
// included) by `delta` and grows every ancestor, the document included.
void CXmlDoc::AdjustOffsets(XmlElementPos element, std::ptrdiff_t delta)
{
    // Starting at the element's successor leaves its own start unchanged; its descendants come
    // first in document order and shift along with the rest.
    for (XmlElementPos later = NextInDocumentOrder(element); later != 0; later = NextInDocumentOrder(later))
        Rec(later).start += delta;
    for (XmlElementPos ancestor = Rec(element).parent; ancestor != 0; ancestor = Rec(ancestor).parent)
        Rec(ancestor).length += delta;
    // The ancestor walk stops at 0, so the document record is grown separately.
    Rec(0).length += delta;
}

XmlElementPos CXmlDoc::NextInDocumentOrder(XmlElementPos element) const
{
    // Pre-order: the first child, else the next sibling of the element or of its nearest ancestor
    // that has one; 0 after the last element.
    if (Rec(element).firstChild != 0)
        return Rec(element).firstChild;
    for (XmlElementPos at = element; at != 0; at = Rec(at).parent) {
        if (Rec(at).next != 0)
            return Rec(at).next;
    }
    return 0;
}
