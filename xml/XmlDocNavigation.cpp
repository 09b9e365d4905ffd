/*
 * Moves the three-part reading position by walking sibling lists, and reads tag names and
 * attribute values straight from the text at each record's offsets.
 */
#include "xml/XmlDoc.h"

#include "xml/internal/XmlTokenizer.h"
#include "xml/XmlEscape.h"
#include "xml/XmlPath.h"

void CXmlDoc::SetPosition(XmlElementPos parent, XmlElementPos element, XmlElementPos child)
{
    m_parent = parent;
    m_current = element;
    m_child = child;
}

BOOL CXmlDoc::FindElement(const char* path)
{
    XmlElementPos found = FindMatchingElement(m_parent, m_current, path);
    if (found == 0)
        return FALSE;
    // The found element's parent becomes the level, and no child is current.
    SetPosition(Rec(found).parent, found, 0);
    return TRUE;
}

BOOL CXmlDoc::FindChildElement(const char* path)
{
    // With no element current there is nothing to search below; a level
    // without elements finds nothing rather than the document's elements.
    if (m_current == 0 && !FindElement(nullptr))
        return FALSE;
    // Searches the current element's children after the current child, or from its first child
    // when none is current.
    XmlElementPos found = FindMatchingElement(m_current, m_child, path);
    if (found == 0)
        return FALSE;
    SetPosition(Rec(m_current).parent, m_current, found);
    return TRUE;
}

XmlElementPos CXmlDoc::FindMatchingElement(XmlElementPos parent, XmlElementPos after, const char* path) const
{
    XmlPath parsed = XmlPath::Parse(path);
    // Path classes other than Any and Name find nothing, so absolute, anywhere and invalid paths
    // all return 0.
    if (parsed.pathClass != XmlPathClass::Any && parsed.pathClass != XmlPathClass::Name)
        return 0;
    if ((parent != 0 && !Exists(parent)) || (after != 0 && !Exists(after)))
        return 0;
    XmlElementPos element = after != 0 ? Rec(after).next : Rec(parent).firstChild;
    if (parsed.pathClass == XmlPathClass::Any)
        return element;
    for (; element != 0; element = Rec(element).next) {
        const XmlElementRecord& record = Rec(element);
        // Only the first step is compared, so "a/b" matches elements named "a".
        if (xml::ReadTagName(m_doc, record.start, record.start + record.startTagLength) == parsed.firstStep)
            return element;
    }
    return 0;
}

CString CXmlDoc::GetTagName(XmlElementPos pos) const
{
    if (!Exists(pos))
        return CString();
    const XmlElementRecord& record = Rec(pos);
    return CString(xml::ReadTagName(m_doc, record.start, record.start + record.startTagLength));
}

CString CXmlDoc::GetAttributeAt(XmlElementPos pos, const char* name) const
{
    // Nothing is read while no element is current, even when another position is given.
    if (!Exists(pos) || m_current == 0 || !name || !*name)
        return CString();
    const XmlElementRecord& record = Rec(pos);
    // The search starts past the "<" and ends with the start tag.
    XmlAttributeMatch match = xml::FindAttribute(m_doc, record.start + 1, record.start + record.startTagLength, name);
    if (!match.found)
        return CString();
    return CString(xml::UnescapeXmlText(std::string_view(m_doc).substr(match.valueStart, match.valueEnd - match.valueStart)));
}
