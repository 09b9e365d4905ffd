/*
 * Tests xml::AddResult, which appends one empty XML element per entry to a log string, and tests
 * CXmlDoc's attribute edits. The log tests cover attribute names chosen by flags, escaping of the
 * five XML special characters, kResultUpdate rewriting the entry at the log's end, and the size
 * limit past which entries are dropped. The editing tests check that the element index follows the
 * changed text.
 */
#include "xml/XmlDoc.h"
#include "xml/XmlResultLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace xml;

TEST(XmlResultLog, EntriesFollowOneAnother)
{
    std::string log;
    AddResult(log, "bom");
    EXPECT_EQ(log, "<bom/>");
    AddResult(log, "read", "UTF-8", kResultTextIsEncoding | kResultNumberIsLength, 57);
    EXPECT_EQ(log, "<bom/><read encoding=\"UTF-8\" length=\"57\"/>");
    // kResultUpdate with no text changes the <read> entry at the log's end in place: the encoding
    // stays and length becomes 60.
    AddResult(log, "read", nullptr, kResultNumberIsLength | kResultUpdate, 60);
    EXPECT_EQ(log, "<bom/><read encoding=\"UTF-8\" length=\"60\"/>");
    // An update that names an entry not at the log's end adds nothing.
    AddResult(log, "nothing_yet", "x", kResultUpdate);
    EXPECT_EQ(log, "<bom/><read encoding=\"UTF-8\" length=\"60\"/>");
}

TEST(XmlResultLog, AttributeNamesByFlags)
{
    struct Case {
        DWORD flags;
        const char* expected;
    } const cases[] = {
        { 0, "<r tagname=\"t\" offset=\"5\" offset2=\"6\"/>" },
        { kResultTextIsType, "<r type=\"t\" offset=\"5\" offset2=\"6\"/>" },
        { kResultTextIsMsg | kResultNumberIsN, "<r msg=\"t\" n=\"5\" offset2=\"6\"/>" },
        { kResultNumberIsCount, "<r tagname=\"t\" count=\"5\" offset2=\"6\"/>" },
    };
    for (const auto& c : cases) {
        std::string log;
        // With no flags, the text becomes tagname and the first number becomes offset; the second
        // number is always offset2.
        AddResult(log, "r", "t", c.flags, 5, 6);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(XmlResultLog, ValuesAreEscaped)
{
    std::string log;
    AddResult(log, "lone_end_tag", "a<\"&'>", 0, 1);
    EXPECT_EQ(log, "<lone_end_tag tagname=\"a&lt;&quot;&amp;&apos;&gt;\" offset=\"1\"/>");
}

TEST(XmlResultLog, StopsAtItsLimit)
{
    std::string log = "<x a=\"" + std::string(990, 'v') + "\"/>";
    ASSERT_EQ(log.size(), 999u);
    // At 999 bytes the 6-byte <bom/> is still added, reaching 1005; the next one is dropped, so
    // the size is tested before an entry is appended.
    AddResult(log, "bom");
    EXPECT_EQ(log.size(), 1005u);
    AddResult(log, "bom");
    EXPECT_EQ(log.size(), 1005u);
}

TEST(XmlResultLog, EditingKeepsTheIndex)
{
    CXmlDoc doc("<a/><b x='1'/>", CXmlDoc::Logging::Off);
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_TRUE(doc.SetAttribute("n", 42));
    EXPECT_TRUE(doc.SetAttribute("n", "7"));
    EXPECT_EQ(doc.GetDocument(), "<a n=\"7\"/><b x='1'/>");
    XmlElementPos b = doc.GetElementRecord(doc.GetElementPos()).next;
    // The second SetAttribute replaced the value 42 in place; "<a/>" grew by 6 bytes, so b's
    // recorded start moved from 4 to 10.
    EXPECT_EQ(doc.GetElementRecord(b).start, 10u);
    EXPECT_TRUE(doc.FindElement("b"));
    EXPECT_TRUE(doc.SetAttribute("x", "2"));
    EXPECT_EQ(doc.GetAttributeAt(doc.GetElementPos(), "x"), "2");
    EXPECT_EQ(doc.GetElementRecord(0).length, doc.GetDocument().size());
    doc.ResetPosition();
    // After ResetPosition no element is current, so SetAttribute fails.
    EXPECT_FALSE(doc.SetAttribute("x", "1"));
}

TEST(XmlResultLog, BareAttributeKeepsItsName)
{
    CXmlDoc doc("<a IsEnable/>", CXmlDoc::Logging::Off);
    ASSERT_TRUE(doc.FindElement());
    // Giving the bare attribute a value keeps its spelling and adds a quoted value.
    EXPECT_TRUE(doc.SetAttribute("IsEnable", "1"));
    EXPECT_EQ(doc.GetDocument(), "<a IsEnable=\"1\"/>");
}

TEST(XmlResultLog, AddElementBelowTheDocumentLevelIsRefused)
{
    CXmlDoc doc("<r><c/></r>", CXmlDoc::Logging::Off);
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.FindChildElement());
    doc.SetPosition(doc.GetElementPos(), doc.GetChildPos(), 0);
    EXPECT_FALSE(doc.AddElement("x"));
}

} // namespace
