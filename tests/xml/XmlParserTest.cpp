/*
 * Tests CXmlDoc's tolerant parser. Each case hands a text to SetDocument and checks three things:
 * its result, an outline of the element records it built, and the log that GetResult returns.
 * Outline walks the records depth-first through their firstChild and next links, starting from
 * record 0, so it shows the tree the parser built rather than the text. Further tests check the
 * offsets and lengths in a record, the sibling links left after an unended element's children move
 * up, the reset between two documents, and every prefix of a rich text.
 */
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One line per element in document order: name, level, parent's name (or
// "-"), and "noend" / "ill" for those flags, e.g. "b 1 a noend".
std::string Outline(const CXmlDoc& doc)
{
    std::string out;
    // A generic lambda can't name itself, so it is handed itself as self; each element is printed
    // before its children and before its next sibling, which gives document order.
    auto walk = [&](auto&& self, XmlElementPos pos) -> void {
        // A link of 0 ends a sibling chain, since position 0 holds the document record.
        for (; pos != 0; pos = doc.GetElementRecord(pos).next) {
            XmlElementRecord record = doc.GetElementRecord(pos);
            // Parent and level are printed separately because they can disagree: in "end of text
            // closes", b keeps level 1 but its parent link is 0, printed as "-".
            std::string parent = record.parent ? std::string(doc.GetTagName(record.parent)) : "-";
            out += std::string(doc.GetTagName(pos)) + " " + std::to_string(record.level) + " " + parent;
            if (record.flags & kXmlNoEndTag)
                out += " noend";
            if (record.flags & kXmlIllFormedInside)
                out += " ill";
            out += "\n";
            self(self, record.firstChild);
        }
    };
    // Record 0 stands for the whole document; its firstChild is the first top-level element, or 0
    // when the text has none, which gives an empty outline.
    walk(walk, doc.GetElementRecord(0).firstChild);
    return out;
}

// log is the exact GetResult text, empty when the parser reported nothing.
struct ParseCase {
    const char* name;
    std::string text;
    bool wellFormed;
    const char* outline;
    const char* log;
};

TEST(XmlParser, ToleranceCases)
{
    // Some cases, read closely. When the end of text closes an element, offset2 is the text length
    // (14, 10, 6). The slash in b=c/ does not make an empty tag, so a stays open to offset2 8,
    // while a quoted '>' does not end a tag. "empty" fails with an empty log, unlike comment-only
    // or text-only input. A bad tag inside a marks a ill but leaves a whole. A bad tag in a
    // doctype subset is logged, yet a still parses. In the trail-byte case the bytes after \x81
    // belong to the names.
    const ParseCase cases[] = {
        { "well formed", "<a><b/><c>t</c></a>", true, "a 0 -\nb 1 a\nc 1 a\n", "" },
        { "unended inner element", "<a><b></a>", false, "a 0 -\nb 1 a noend\n",
            "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>" },
        { "end of text closes", "<a><b><c/></b>", false, "a 0 - noend\nb 1 -\nc 2 b\n",
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"14\"/><root_has_sibling/>" },
        { "lone end tag", "</x><a/>", false, "a 0 -\n", "<lone_end_tag tagname=\"x\" offset=\"0\"/>" },
        { "root with sibling", "<a/><b/>", false, "a 0 -\nb 0 -\n", "<root_has_sibling/>" },
        { "comment only", "<!-- c -->", false, "", "<no_root_element/>" },
        { "text only", "hello", false, "", "<no_root_element/>" },
        { "empty", "", false, "", "" },
        { "quoted > in empty tag", "<a b='x>y'/>", true, "a 0 -\n", "" },
        { "unquoted value before />", "<a b=c/>", false, "a 0 - noend\n",
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"8\"/>" },
        { "bare attribute before />", "<a b/>", false, "a 0 - noend\n",
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"6\"/>" },
        { "< and a digit", "<a><1x>y</a>", false, "a 0 - ill\n", "<first_tag_syntax offset=\"3\"/>" },
        { "comment syntax", "<a><!-x></a>", false, "a 0 - ill\n", "<comment_tag_syntax offset=\"3\"/>" },
        { "exclamation syntax", "<a><!x></a>", false, "a 0 - ill\n", "<exclamation_tag_syntax offset=\"3\"/>" },
        { "cdata syntax", "<a><![x></a>", false, "a 0 - ill\n", "<cdata_section_syntax offset=\"3\"/>" },
        { "doctype syntax", "<!DOCTYPE a [<x>]><a/>", false, "a 0 -\n", "<doctype_tag_syntax offset=\"0\"/>" },
        { "doctype with nested declarations", "<!DOCTYPE a [<!ENTITY e \"x>y\"><!-- > --><?p >?>]><a/>", true,
            "a 0 -\n", "" },
        { "unterminated comment", "<a/><!-- x", false, "a 0 -\n",
            "<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>" },
        { "unterminated comment inside", "<a><!-- x", false, "a 0 - noend\n",
            "<unterminated_tag_syntax type=\"comment\" offset=\"3\"/>"
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"9\"/>" },
        { "unterminated start tag", "<a><b x='1", false, "a 0 - noend\n",
            "<unterminated_tag_syntax type=\"start_tag\" offset=\"3\"/>"
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"10\"/>" },
        { "unterminated end tag", "<a></a", false, "a 0 - noend\n",
            "<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"
            "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"6\"/>" },
        { "lead byte before the end of a tag", "<a/><b \x81", false, "a 0 -\n",
            "<unterminated_tag_syntax type=\"start_tag\" offset=\"4\"/>" },
        { "lone <", "<a/><", false, "a 0 -\n", "<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>" },
        { "lone <!", "<a/><!", false, "a 0 -\n", "<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>" },
        { "ill-formed then cut", "<a/><1", false, "a 0 -\n",
            "<first_tag_syntax offset=\"4\"/><unterminated_tag_syntax type=\"tag\" offset=\"4\"/>" },
        { "unterminated cdata", "<a/><![CDATA[x", false, "a 0 -\n",
            "<unterminated_tag_syntax type=\"cdata_section\" offset=\"4\"/>" },
        { "unterminated pi", "<a/><?p x", false, "a 0 -\n",
            "<unterminated_tag_syntax type=\"processing_instruction\" offset=\"4\"/>" },
        { "unterminated doctype", "<!DOCTYPE a", false, "",
            "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/><no_root_element/>" },
        { "double-byte trail bytes < and >", "<\x81<\x81>><\x81>\x81</></\x81<\x81>>", true,
            "\x81<\x81> 0 -\n\x81>\x81< 1 \x81<\x81>\n", "" },
        { "children of an unended element move up", "<r><a><b/><c/></r>", false,
            "r 0 -\na 1 r noend\nb 2 r\nc 2 r\n",
            "<unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"15\"/>" },
        { "ill-formed flag moves to the parent", "<r><a><1></r>", false, "r 0 - ill\na 1 r noend\n",
            "<first_tag_syntax offset=\"6\"/><unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"10\"/>" },
        { "cdata and comments hold markup", "<a><![CDATA[</a>]]><!-- </a> --></a>", true, "a 0 -\n", "" },
        { "lead byte in the last position", "<a/>\x81", true, "a 0 -\n", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlDoc doc;
        // Every case expected to return TRUE also has an empty log, but "empty" shows that an
        // empty log alone does not mean TRUE.
        EXPECT_EQ(doc.SetDocument(c.text), c.wellFormed ? TRUE : FALSE);
        EXPECT_EQ(Outline(doc), c.outline);
        EXPECT_EQ(doc.GetResult(), c.log);
    }
}

TEST(XmlParser, RecordsHoldOffsetsAndLengths)
{
    CXmlDoc doc("<a x='1'><b/>t</a>");
    XmlElementPos a = doc.GetElementRecord(0).firstChild;
    XmlElementRecord root = doc.GetElementRecord(a);
    EXPECT_EQ(root.start, 0u);
    // The start tag "<a x='1'>" is 9 bytes and "</a>" is 4; length spans the whole element, from 0
    // to 18.
    EXPECT_EQ(root.startTagLength, 9u);
    EXPECT_EQ(root.endTagLength, 4u);
    EXPECT_EQ(root.length, 18u);
    // As the only top-level element, a is a first child whose prev points back to itself, because
    // a first child's prev is the last sibling.
    EXPECT_TRUE(root.flags & kXmlFirstChild);
    EXPECT_EQ(root.prev, a);
    XmlElementRecord b = doc.GetElementRecord(root.firstChild);
    EXPECT_EQ(b.start, 9u);
    EXPECT_EQ(b.length, 4u);
    // An empty-element tag such as <b/> has no end tag, so endTagLength is 0 and length equals its
    // 4-byte tag.
    EXPECT_EQ(b.endTagLength, 0u);
    EXPECT_EQ(doc.GetElementRecord(0).length, 18u);
}

TEST(XmlParser, SiblingLinksAfterImplicitClose)
{
    // a's children b and c follow a; the first child's "previous" is the
    // last child.
    CXmlDoc doc("<r><a><b/><c/></r>");
    XmlElementPos r = doc.GetElementRecord(0).firstChild;
    XmlElementPos a = doc.GetElementRecord(r).firstChild;
    XmlElementRecord ra = doc.GetElementRecord(a);
    XmlElementPos b = ra.next;
    XmlElementPos c = doc.GetElementRecord(b).next;
    // a lost its children to r, so it has none, and b is linked after a rather than as a first
    // child.
    EXPECT_EQ(ra.firstChild, 0u);
    EXPECT_EQ(ra.prev, c);
    EXPECT_EQ(doc.GetElementRecord(b).prev, a);
    EXPECT_FALSE(doc.GetElementRecord(b).flags & kXmlFirstChild);
    EXPECT_EQ(doc.GetElementRecord(c).next, 0u);
    EXPECT_EQ(doc.GetElementRecord(c).prev, b);
}

TEST(XmlParser, ResetsBetweenDocuments)
{
    CXmlDoc doc("<a><b></a>");
    EXPECT_FALSE(doc.GetResult().empty());
    EXPECT_TRUE(doc.SetDocument("<a/>"));
    // A new text clears the old log.
    EXPECT_EQ(doc.GetResult(), "");
    // The count 2 is the document record plus a.
    EXPECT_EQ(doc.GetElementCount(), 2u);
    // A null text fails and leaves only the document record.
    EXPECT_FALSE(doc.SetDocument(nullptr));
    EXPECT_EQ(doc.GetElementCount(), 1u);
}

TEST(XmlParser, EveryPrefixParsesWithoutHarm)
{
    // The text holds a declaration, a doctype with an entity, a quoted '>', a comment, CDATA, an
    // unquoted value and raw high bytes, so some cut ends inside each of them.
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e 'v'>]><r a=\"1\" b='>'><!-- c -->"
                             "<![CDATA[x]]><p x=y/>\x81\x40t</p><q/></r>";
    for (size_t length = 0; length <= text.size(); ++length) {
        CXmlDoc doc(std::string_view(text).substr(0, length));
        // Whatever the cut, the document record never claims more bytes than the prefix holds.
        EXPECT_LE(doc.GetElementRecord(0).length, length);
    }
}

} // namespace
