// Inputs built to defeat a quadratic parser: each must parse with the
// results of the ordinary rules. Speed itself is measured in bench/.
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlAdversarial, NestedUnclosedElements)
{
    constexpr size_t kDepth = 100000;
    std::string text;
    for (size_t i = 0; i < kDepth; ++i)
        text += "<a>";
    CXmlDoc doc(text);
    EXPECT_FALSE(doc.IsWellFormed());
    ASSERT_EQ(doc.GetElementCount(), kDepth + 1);
    // Closed from the innermost out, every element ends at the top level.
    size_t count = 0;
    for (XmlElementPos pos = doc.GetElementRecord(0).firstChild; pos != 0; pos = doc.GetElementRecord(pos).next) {
        XmlElementRecord record = doc.GetElementRecord(pos);
        EXPECT_EQ(record.parent, 0u);
        EXPECT_EQ(record.start, 3 * count);
        EXPECT_EQ(record.level, count);
        EXPECT_TRUE(record.flags & kXmlNoEndTag);
        ++count;
    }
    EXPECT_EQ(count, kDepth);
    EXPECT_LT(doc.GetResult().size(), 1100u);
    EXPECT_EQ(doc.GetResult().substr(0, 65), "<unended_start_tag tagname=\"a\" offset=\"299997\" offset2=\"300000\"/>");
}

TEST(XmlAdversarial, OneEndTagClosesDeepNesting)
{
    constexpr size_t kDepth = 100000;
    std::string text = "<r>";
    for (size_t i = 0; i < kDepth; ++i)
        text += "<a" + std::to_string(i) + ">";
    text += "</r>";
    CXmlDoc doc(text);
    XmlElementPos root = doc.GetElementRecord(0).firstChild;
    EXPECT_EQ(doc.GetTagName(root), "r");
    EXPECT_EQ(doc.GetElementRecord(root).length, text.size());
    size_t children = 0;
    for (XmlElementPos pos = doc.GetElementRecord(root).firstChild; pos != 0; pos = doc.GetElementRecord(pos).next) {
        EXPECT_EQ(doc.GetElementRecord(pos).parent, root);
        ++children;
    }
    EXPECT_EQ(children, kDepth);
    EXPECT_EQ(doc.GetElementRecord(0).firstChild, root);
    EXPECT_EQ(doc.GetElementRecord(root).next, 0u);
}

TEST(XmlAdversarial, LoneEndTagsUnderManyOpenElements)
{
    std::string text;
    for (size_t i = 0; i < 10000; ++i)
        text += "<o" + std::to_string(i) + ">";
    for (size_t i = 0; i < 100000; ++i)
        text += "</x>";
    CXmlDoc doc(text);
    EXPECT_FALSE(doc.IsWellFormed());
    EXPECT_EQ(doc.GetElementCount(), 10001u);
    EXPECT_EQ(doc.GetResult().substr(0, 14), "<lone_end_tag ");
    EXPECT_TRUE(doc.GetElementRecord(0).flags & kXmlDocumentIllFormed);
}

TEST(XmlAdversarial, HugeStartTags)
{
    std::string attributes;
    while (attributes.size() < 5 * 1024 * 1024)
        attributes += " c=d b='>\x81\x40'";
    CXmlDoc doc("<a" + attributes + "/>");
    EXPECT_TRUE(doc.IsWellFormed());
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetAttributeAt(doc.GetElementPos(), "c"), "d");

    CXmlDoc unterminated("<a b=\"" + attributes);
    EXPECT_FALSE(unterminated.IsWellFormed());
    EXPECT_EQ(unterminated.GetResult(), "<unterminated_tag_syntax type=\"start_tag\" offset=\"0\"/><no_root_element/>");
}

TEST(XmlAdversarial, ManyRecordsCrossPages)
{
    std::string text = "<r>";
    for (size_t i = 0; i < 200000; ++i)
        text += "<e/>";
    text += "</r>";
    CXmlDoc doc(text);
    EXPECT_TRUE(doc.IsWellFormed());
    size_t count = 0;
    size_t expectedStart = 3;
    XmlElementPos root = doc.GetElementRecord(0).firstChild;
    for (XmlElementPos pos = doc.GetElementRecord(root).firstChild; pos != 0; pos = doc.GetElementRecord(pos).next) {
        ASSERT_EQ(doc.GetElementRecord(pos).start, expectedStart);
        expectedStart += 4;
        ++count;
    }
    EXPECT_EQ(count, 200000u);
}

} // namespace
