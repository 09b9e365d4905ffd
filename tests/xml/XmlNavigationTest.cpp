/*
 * Drives CXmlDoc's cursor, attribute lookup, path classification and entity escaping on small
 * documents shaped like the ones the program reads. FindElement moves a current element among
 * siblings; FindChildElement moves a child cursor forward under it; both continue from where the
 * last successful call stopped, so the order of calls determines what is found. Attribute reads
 * return "" when nothing matches. UnescapeXmlText turns references into GBK bytes and leaves as
 * written any reference it cannot represent.
 */
#include "platform/base/CodePage.h"
#include "xml/XmlDoc.h"
#include "xml/XmlEscape.h"
#include "xml/XmlPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XmlNavigation, TabFileShape)
{
    CXmlDoc doc("<Label><P Index=\"9\"/><ver key=\"k\" v=\"2\"/>\r\n"
                "<P Index=\"1\" IsEnable=\"1\" LabelName=\"Tools\" IsOpenInNewWnd=\"1\" ImageFileName=\"a.png\" Url=\"http://x/?a=1&amp;b=2\"/>"
                "<Q/><P Index=\"2\" IsEnable/></Label>");
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement("Label"));
    EXPECT_FALSE(CXmlDoc(doc.GetDocument()).FindChildElement("nothing"));
    ASSERT_TRUE(doc.FindChildElement("ver"));
    EXPECT_EQ(doc.GetChildAttribute("key"), "k");
    EXPECT_EQ(doc.GetChildAttribute("v"), "2");
    // The child cursor stands after "ver", so this loop only sees children that follow it. "Q" is
    // passed over because its name does not match.
    std::vector<std::string> found;
    while (doc.FindChildElement("P"))
        found.push_back(std::string(doc.GetChildAttribute("Index")) + "|" + std::string(doc.GetChildAttribute("IsEnable"))
            + "|" + std::string(doc.GetChildAttribute("Url")));
    // The P before ver is skipped; a bare attribute's value is its name.
    EXPECT_EQ(found, (std::vector<std::string> { "1|1|http://x/?a=1&b=2", "2|IsEnable|" }));
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement("Label"));
    // The cursor is already on the only Label at the top level, so a second search for it finds
    // nothing.
    EXPECT_FALSE(doc.FindElement("Label"));
}

TEST(XmlNavigation, ModuleListShape)
{
    CXmlDoc doc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<AddOnList>\n"
                "  <P FileNAME=\"a.dll\" md5=\"0123\" Folder=\"plugin\\\" IsUnzip=\"0\"/>\n"
                "  <P FileNAME=\"b.zip\" md5=\"4567\" Folder=\"\" IsUnzip=\"1\"/>\n</AddOnList>\n");
    // A declaration naming gb2312 still counts as well-formed. The Folder value ends in a
    // backslash, which XML does not treat as an escape.
    ASSERT_TRUE(doc.IsWellFormed());
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement("AddOnList"));
    std::vector<std::string> rows;
    while (doc.FindChildElement("P"))
        rows.push_back(std::string(doc.GetChildAttribute("Folder")) + std::string(doc.GetChildAttribute("FileNAME")) + "|"
            + std::string(doc.GetChildAttribute("md5")) + "|" + std::string(doc.GetChildAttribute("IsUnzip"))
            + std::string(doc.GetChildAttribute("Missing")));
    EXPECT_EQ(rows, (std::vector<std::string> { "plugin\\a.dll|0123|0", "b.zip|4567|1" }));
}

TEST(XmlNavigation, Paths)
{
    struct Case {
        const char* path;
        XmlPathClass pathClass;
        bool finds;
    } const cases[] = {
        { nullptr, XmlPathClass::Any, true },
        { "", XmlPathClass::Any, true },
        { "P", XmlPathClass::Name, true },
        { "/P", XmlPathClass::Absolute, false },
        { "//P", XmlPathClass::Anywhere, false },
        { "//P/Q", XmlPathClass::Invalid, false },
        { "P[2]", XmlPathClass::Name, true },
        { "P[0]", XmlPathClass::Name, true }, // a name in the bracket
        { "P[1", XmlPathClass::Invalid, false },
        { "P[", XmlPathClass::Invalid, false },
        { "P[@a='x]']/Q", XmlPathClass::Name, true },
        { "P[@a=x]", XmlPathClass::Name, true },
        { "P[@a]/@b", XmlPathClass::Name, true },
        { "P[Q]", XmlPathClass::Name, true },
        { "P/", XmlPathClass::Invalid, false },
        { "P ", XmlPathClass::Invalid, false },
        { "Px", XmlPathClass::Name, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(none)");
        // Absolute, anywhere and invalid paths find nothing as a child. Name paths with a
        // predicate or a trailing step still find P here, and "Px" is a valid name with no
        // matching child.
        EXPECT_EQ(XmlPath::Parse(c.path).pathClass, c.pathClass);
        // A fresh document for each case keeps one case's child cursor from affecting the next.
        CXmlDoc doc("<r><P/></r>");
        ASSERT_TRUE(doc.FindElement("r"));
        EXPECT_EQ(doc.FindChildElement(c.path), c.finds ? TRUE : FALSE);
    }
}

TEST(XmlNavigation, FindChildWithoutCurrentElementTakesTheFirst)
{
    CXmlDoc doc("<r><a/><b/></r>");
    // With no current element, the first top-level element, r, becomes current before the child
    // search.
    ASSERT_TRUE(doc.FindChildElement("b"));
    EXPECT_EQ(doc.GetTagName(doc.GetElementPos()), "r");
    EXPECT_EQ(doc.GetTagName(doc.GetChildPos()), "b");
    XmlElementPos child = doc.GetChildPos();
    // The search only moves forward from "b", so "a" is not found, and the failed search leaves
    // the child cursor where it was.
    EXPECT_FALSE(doc.FindChildElement("a"));
    EXPECT_EQ(doc.GetChildPos(), child);
    CXmlDoc empty("text");
    EXPECT_FALSE(empty.FindChildElement());
}

TEST(XmlNavigation, Attributes)
{
    struct Case {
        const char* name;
        const char* tag;
        const char* attribute;
        const char* value;
    } const cases[] = {
        { "unquoted with slash", "<P Url=a/b>", "Url", "a/b" },
        { "bare", "<P IsEnable>", "IsEnable", "IsEnable" },
        { "whole names", "<P UrlX=\"1\" Url=\"2\"/>", "Url", "2" },
        { "single quotes", "<P a='x\"y'/>", "a", "x\"y" },
        { "spaces around =", "<P a = \"v\"/>", "a", "v" },
        { "tag name is no attribute", "<P P=\"v\"/>", "P", "v" },
        { "absent", "<P a=\"1\"/>", "b", "" },
        { "empty value", "<P a=>", "a", "" },
        { "references", "<P a=\"&lt;&gt;&#x41;&#66;&amp;\"/>", "a", "<>AB&" },
        { "stops at the tag", "<P a=\"1\"><Q b=\"2\"/></P>", "b", "" },
        // The tag ends at the ">" inside the quote, which opens no value:
        // the scan must not go on past that end to b.
        { "stops at the tag's end inside a quote", "<P \"a>\" b=\"2\">", "b", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlDoc doc(c.tag);
        ASSERT_TRUE(doc.FindElement());
        EXPECT_EQ(doc.GetAttributeAt(doc.GetElementPos(), c.attribute), c.value);
    }
    // No child has been found here, so GetChildAttribute returns "". Position 0 and an
    // out-of-range position both give empty answers instead of reading a record.
    CXmlDoc doc("<r><c a=\"1\"/></r>");
    EXPECT_EQ(doc.GetChildAttribute("a"), "");
    EXPECT_EQ(doc.GetAttributeAt(0, "a"), "");
    EXPECT_EQ(doc.GetAttributeAt(0x7FFF0001, "a"), "");
    EXPECT_EQ(doc.GetTagName(0), "");
}

TEST(XmlNavigation, Unescape)
{
    struct Case {
        const char* text;
        std::string expected;
    } const cases[] = {
        { "&lt;&gt;", "<>" },
        { "&#x41;&#X42;&#67;", "ABC" },
        { "&eacute;", platform::Utf8ToGbk("é") },
        { "&euro;", platform::Utf8ToGbk("€") },
        { "&agrave;&AGRAVE;", platform::Utf8ToGbk("àà") },
        { "&Agrave;", "&Agrave;" }, // GBK has no capital A with grave
        { "&nosuch;", "&nosuch;" },
        { "&#0;", "&#0;" },
        { "&#xD800;", "&#xD800;" },
        { "&#x110000;", "&#x110000;" },
        { "&#x1F600;", "&#x1F600;" }, // GBK cannot hold it
        { "&abcdefghij;", "&abcdefghij;" },
        { "&#65abc;", "A" },
        { "&amp", "&amp" },
        { "a&", "a&" },
        { "\x81&amp;", "\x81&amp;" }, // "&" here is a trail byte
        { "&apos;&quot;", "'\"" },
    };
    // A reference is replaced only when it is well-formed, names a known entity or a valid code
    // point, and GBK can hold the result. For example "&#65abc;" becomes "A", while "&#0;", a
    // surrogate, a missing semicolon or an "&" in a lead byte's trail position stay as written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xml::UnescapeXmlText(c.text), c.expected);
    }
    // Pins the entity table's size, so any entry added or dropped fails here.
    EXPECT_EQ(xml::EntityCount(), 253u);
}

TEST(XmlNavigation, EscapeRoundTrip)
{
    const std::string text = "a<b>&'\"\x81\x40";
    // The five special characters are escaped, while the GBK double-byte pair passes through, and
    // unescaping restores the original bytes.
    EXPECT_EQ(xml::EscapeXmlText(text), "a&lt;b&gt;&amp;&apos;&quot;\x81\x40");
    EXPECT_EQ(xml::UnescapeXmlText(xml::EscapeXmlText(text)), text);
}

} // namespace
