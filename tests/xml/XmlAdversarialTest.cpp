// Inputs built to defeat a quadratic parser: each must parse with the
// results of the ordinary rules, at a cost that grows with the input as a
// linear parser's does. Speed itself is measured in bench/.
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// CPU seconds of this thread for `parses` parses of `text` into `doc`, which
// keeps its memory from parse to parse, so that what is measured is the
// parser's work and not the system's first touch of memory. Before each
// parse the caches are filled with other bytes, so that a small document
// gains nothing from staying in them.
double ParseCost(CXmlDoc& doc, const std::string& text, int parses)
{
    static std::vector<char>& flood = *new std::vector<char>(16 << 20, 1);
    double total = 0;
    for (int parse = 0; parse < parses; ++parse) {
        for (size_t i = 0; i < flood.size(); i += 64)
            ++flood[i];
        timespec start {};
        timespec end {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        doc.SetDocument(text);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        total += (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    }
    return total;
}

// How many times one parse of `large` costs one of `small`: the least, over
// up to ten rounds, of the ratio measured within one round, so that both
// sides of a ratio meet the same load. The rounds stop once the answer is
// plain: below `limit`, or above five times it in three rounds (one round
// alone may have met a busy machine's cache; a quadratic parser is not
// worth waiting for again and again).
double CostRatio(const std::string& small, const std::string& large, double limit)
{
    CXmlDoc smallDoc(small);
    CXmlDoc largeDoc(large);
    double least = 1e9;
    for (int round = 0; round < 10; ++round) {
        double smallCost = ParseCost(smallDoc, small, 10) / 10;
        double largeCost = ParseCost(largeDoc, large, 1);
        least = std::min(least, largeCost / smallCost);
        if (least < limit || (round >= 2 && least > 5 * limit))
            break;
    }
    return least;
}

// Ten times the depth may cost about ten times the work (linear), not a
// hundred times (quadratic): the ratio of two parses in one process, not a
// time limit.
TEST(XmlAdversarial, CostGrowsLinearlyWithDepth)
{
    // Names of one width, so that ten times the depth is ten times the text.
    auto names = [](size_t i) {
        std::string digits = std::to_string(i);
        return "e" + std::string(6 - digits.size(), '0') + digits;
    };
    struct Shape {
        const char* name;
        std::function<std::string(size_t)> build;
    } const kShapes[] = {
        { "closed by its end tags, distinct names", [&](size_t depth) {
             std::string text;
             for (size_t i = 0; i < depth; ++i)
                 text += "<" + names(i) + ">";
             for (size_t i = depth; i-- > 0;)
                 text += "</" + names(i) + ">";
             return text;
         } },
        { "closed by one end tag, distinct names", [&](size_t depth) {
             std::string text = "<r>";
             for (size_t i = 0; i < depth; ++i)
                 text += "<" + names(i) + ">";
             return text + "</r>";
         } },
        { "never closed", [](size_t depth) {
             std::string text;
             for (size_t i = 0; i < depth; ++i)
                 text += "<a>";
             return text;
         } },
        { "end tags that match nothing, distinct names", [&](size_t depth) {
             std::string text;
             for (size_t i = 0; i < depth; ++i)
                 text += "<" + names(i) + ">";
             for (size_t i = 0; i < depth; ++i)
                 text += "</x" + std::to_string(i % 7) + ">";
             return text;
         } },
    };
    // Both sides of a ratio meet the same allocator: by default the large
    // document's blocks go back to the system after each parse, and only the
    // large side then pays for fresh pages (about four times linear).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        double ratio = CostRatio(shape.build(10'000), shape.build(100'000), 20);
        EXPECT_LT(ratio, 20);
    }
}

} // namespace
