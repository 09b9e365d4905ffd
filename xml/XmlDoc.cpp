/*
 * Parses the text into a table of element records. Record 0 stands for the document, and every
 * other record is made in document order by a tag-stack walk over the tokenizer's nodes. Siblings
 * form a list whose forward links end at 0, while the first child's prev link holds the last
 * child, so appending takes constant time. Unmatched end tags are logged and skipped. Start tags
 * left open are closed implicitly: their children are spliced in as following siblings, and their
 * parent links are settled in one pass afterwards. Every repair sets kXmlDocumentIllFormed on
 * record 0, which IsWellFormed reads.
 */
#include "xml/XmlDoc.h"

#include "xml/internal/XmlTagStack.h"
#include "xml/internal/XmlTokenizer.h"
#include "xml/XmlResultLog.h"

#include <algorithm>

CXmlDoc::CXmlDoc()
{
    SetDocument(nullptr);
}

CXmlDoc::CXmlDoc(std::string_view text, Logging logging)
    : m_logging(logging)
{
    SetDocument(text);
}

CXmlDoc::~CXmlDoc() = default;

BOOL CXmlDoc::SetDocument(const char* text)
{
    if (!text) {
        m_doc.clear();
        // Freeing the pages here is what sets a null text apart from an empty string;
        // ParseDocument then grows the table back to 8 records.
        m_elements.Clear();
        m_result.clear();
        return ParseDocument();
    }
    return SetDocument(std::string_view(text));
}

BOOL CXmlDoc::SetDocument(std::string_view text)
{
    m_doc.assign(text);
    m_result.clear();
    return ParseDocument();
}

BOOL CXmlDoc::IsWellFormed() const
{
    const XmlElementRecord& document = Rec(0);
    // Well formed means no repair was flagged, a first top-level element exists, and it has no
    // following sibling.
    return !(document.flags & kXmlDocumentIllFormed) && document.firstChild != 0 && Rec(document.firstChild).next == 0;
}

bool CXmlDoc::Exists(XmlElementPos pos) const
{
    // A position keeps a page number in its high 16 bits and an index within the page in its low
    // 16; together they give the flat index, which is checked against the records in use. Position
    // 0, the document, is not an element.
    size_t index = static_cast<size_t>(pos >> 16) * CXmlPosArray::kPageSize + (pos & 0xFFFF);
    return pos != 0 && index < m_nextFree;
}

XmlElementRecord CXmlDoc::GetElementRecord(XmlElementPos pos) const
{
    return (pos == 0 || Exists(pos)) ? Rec(pos) : XmlElementRecord {};
}

XmlElementPos CXmlDoc::NewElementSlot()
{
    // Grows by half again, and always by at least one: with 8 in use and 8 slots the table grows
    // to 12; with 1 in use it grows to 2.
    if (m_nextFree >= m_elements.Capacity())
        m_elements.Grow(std::max(m_nextFree + m_nextFree / 2, m_nextFree + 1));
    XmlElementPos pos = CXmlPosArray::PosFromIndex(m_nextFree++);
    // Slots past m_nextFree may still hold records from an earlier parse, so the new record is
    // zeroed.
    Rec(pos) = XmlElementRecord {};
    return pos;
}

void CXmlDoc::Log(const char* name, const char* text, DWORD flags, long long number, long long number2)
{
    if (m_logging == Logging::On)
        xml::AddResult(m_result, name, text, flags, number, number2);
}

BOOL CXmlDoc::ParseDocument()
{
    ResetPosition();
    m_nextFree = 1;
    // Presizes for about one element per 64 bytes: a 6400-byte text gets room for 108 records.
    m_elements.Grow(m_doc.size() / 64 + 8);
    Rec(0) = XmlElementRecord {};
    if (m_doc.empty())
        return FALSE;
    CXmlTokenizer tokenizer(m_doc);
    XmlElementPos first = ParseElements(0, tokenizer);
    Rec(0).length = m_doc.size();
    if (first == 0)
        Log("no_root_element", nullptr, 0, xml::kNoNumber);
    else if (Rec(first).next != 0)
        Log("root_has_sibling", nullptr, 0, xml::kNoNumber);
    // Only an ill-formed document has elements closed without an end tag.
    if (Rec(0).flags & kXmlDocumentIllFormed)
        ResolveParents();
    ResetPosition();
    return IsWellFormed();
}

XmlElementPos CXmlDoc::ParseElements(XmlElementPos parent, CXmlTokenizer& tokenizer)
{
    XmlElementPos first = 0;
    // An element's level is the parent's level plus the number of tags open above it.
    DWORD levelBase = Rec(parent).level;
    CXmlTagStack stack;
    auto currentParent = [&] { return stack.IsEmpty() ? parent : stack.Top().pos; };
    while (true) {
        XmlNodeKind kind = tokenizer.NextNode();
        switch (kind) {
        case XmlNodeKind::StartTag: {
            XmlElementPos pos = NewElementSlot();
            if (first == 0)
                first = pos;
            XmlElementRecord& element = Rec(pos);
            element.start = tokenizer.NodeStart();
            element.startTagLength = tokenizer.NodeLength();
            element.level = levelBase + static_cast<DWORD>(stack.Size());
            element.parent = currentParent();
            LinkLastChild(element.parent, pos);
            // An empty-element tag is complete at once and never enters the stack.
            if (tokenizer.NodeFlags() & xml::kEmptyElementNode)
                element.length = element.startTagLength;
            else
                stack.Push(pos, tokenizer.Name());
            break;
        }
        case XmlNodeKind::EndTag: {
            // Negative when no open element has that name: the end tag is then logged with its
            // offset and dropped.
            std::ptrdiff_t match = stack.FindTopmost(tokenizer.Name());
            if (match < 0) {
                Rec(0).flags |= kXmlDocumentIllFormed;
                Rec(currentParent()).flags |= kXmlIllFormedInside;
                std::string name(tokenizer.Name());
                Log("lone_end_tag", name.c_str(), 0, static_cast<long long>(tokenizer.NodeStart()));
                break;
            }
            // Open elements above the match close without end tags: with a, b, c open, "</a>"
            // closes c and then b implicitly before closing a.
            while (stack.Size() > static_cast<size_t>(match) + 1) {
                CloseImplicitly(stack, parent, tokenizer.NodeStart() + 1);
                stack.Pop();
            }
            XmlElementRecord& element = Rec(stack.Top().pos);
            element.length = tokenizer.NodeStart() + tokenizer.NodeLength() - element.start;
            element.endTagLength = tokenizer.NodeLength();
            stack.Pop();
            break;
        }
        case XmlNodeKind::IllFormed:
            Rec(0).flags |= kXmlDocumentIllFormed;
            Rec(currentParent()).flags |= kXmlIllFormedInside;
            // Each syntax result the tokenizer gathered for the node is logged; its text is marked
            // as a type name when it has one.
            for (size_t i = 0; i < tokenizer.ResultCount(); ++i) {
                const XmlSyntaxResult& result = tokenizer.Result(i);
                Log(result.name, result.type, result.type ? xml::kResultTextIsType : 0,
                    static_cast<long long>(result.offset));
            }
            break;
        case XmlNodeKind::EndOfText:
            // At the end of the text every still-open element is closed implicitly, innermost
            // first.
            while (!stack.IsEmpty()) {
                CloseImplicitly(stack, parent, m_doc.size());
                stack.Pop();
            }
            return first;
        default:
            break;
        }
    }
}

void CXmlDoc::LinkLastChild(XmlElementPos parent, XmlElementPos element)
{
    XmlElementRecord& record = Rec(element);
    XmlElementPos firstChild = Rec(parent).firstChild;
    // A lone child points its prev at itself, making it its own last child.
    if (firstChild == 0) {
        Rec(parent).firstChild = element;
        record.flags |= kXmlFirstChild;
        record.prev = element;
        return;
    }
    // The old last child is found through the first child's prev, which then names the new one.
    XmlElementPos last = Rec(firstChild).prev;
    Rec(last).next = element;
    record.prev = last;
    Rec(firstChild).prev = element;
}

// Closes the top of the stack without an end tag: its children become its
// following siblings. Their parent links are settled once after the parse
// (ResolveParents), so a run of implicit closes costs time linear in the
// number of elements, not in the number of moves.
void CXmlDoc::CloseImplicitly(const CXmlTagStack& stack, XmlElementPos base, size_t closedAt)
{
    XmlElementPos pos = stack.Top().pos;
    // The element's parent is the entry below it on the stack, or `base` when it is the lowest
    // open element.
    XmlElementPos parent = stack.BelowTop(base);
    XmlElementRecord& element = Rec(pos);
    element.flags |= kXmlNoEndTag;
    element.endTagLength = 0;
    element.length = element.startTagLength;
    if (XmlElementPos firstChild = element.firstChild) {
        XmlElementPos lastChild = Rec(firstChild).prev;
        Rec(firstChild).flags &= ~kXmlFirstChild;
        Rec(firstChild).prev = pos;
        // Splices the children between the element and its old next sibling: if P holds x and e,
        // and e holds c1 and c2, P's list becomes x, e, c1, c2.
        Rec(lastChild).next = element.next;
        if (element.next != 0)
            Rec(element.next).prev = lastChild;
        else
            Rec(Rec(parent).firstChild).prev = lastChild;
        element.next = firstChild;
        element.firstChild = 0;
    }
    // The flag for ill-formed content moves up to the parent together with the children.
    if (element.flags & kXmlIllFormedInside) {
        element.flags &= ~kXmlIllFormedInside;
        Rec(parent).flags |= kXmlIllFormedInside;
    }
    Rec(0).flags |= kXmlDocumentIllFormed;
    std::string name(stack.Top().name);
    Log("unended_start_tag", name.c_str(), 0, static_cast<long long>(element.start), static_cast<long long>(closedAt));
}

// An element whose parent was closed implicitly moved up to that parent's
// own parent. Records are made in document order, so a parent's link is
// settled before its children's.
void CXmlDoc::ResolveParents()
{
    for (size_t index = 1; index < m_nextFree; ++index) {
        XmlElementRecord& element = Rec(CXmlPosArray::PosFromIndex(index));
        // For a > b > c > d where b and c lack end tags, c resolves to a first, and then d takes
        // c's settled link, which is also a.
        if (element.parent != 0 && (Rec(element.parent).flags & kXmlNoEndTag))
            element.parent = Rec(element.parent).parent;
    }
}
