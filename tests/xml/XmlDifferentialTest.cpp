// Over a generated corpus of well-formed documents, the element tree, the
// names and the unescaped attribute values agree with pugixml and with
// libxml2's xmllint (whose canonical form is parsed back and compared).
// Literal white space in values is left out: the system keeps it as written
// where XML normalises it to spaces.
#include "tests/support/files/TempFolder.h"
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const char* const kAttributeNames[] = { "a", "b", "Url", "x.y", "_k", "n-1" };
const char* const kElementNames[] = { "P", "Label", "ver", "e", "AddOnList", "_x", "a.b", "c-d" };

// Builds random well-formed documents from a seeded mt19937. It has one root element, distinct
// attributes on each element, and matching end tags, so every document is expected to parse with
// no diagnostics.
class Generator {
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    std::string Document()
    {
        std::string out;
        if (Chance(2))
            out += "<?xml version=\"1.0\"?>\n";
        if (Chance(3))
            out += "<!-- head -->";
        Element(out, 0);
        if (Chance(3))
            out += "\n<!-- tail -->\n";
        return out;
    }

private:
    // True with probability 1 in `in`. Pick returns a value from 0 to count - 1, so count must be
    // at least 1.
    bool Chance(int in) { return std::uniform_int_distribution<int>(0, in - 1)(m_random) == 0; }
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    std::string Value(char quote)
    {
        // Each piece is legal inside an attribute value: the references test unescaping, and bare
        // ">", "=", "/" and "?" must not end the value.
        static const char* const pieces[] = { "v", " ", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#65;", "&#x3C;",
            "&#62;", "/", "=", ">", "?", "x y", "&#9;" };
        std::string value;
        size_t count = Pick(5);
        for (size_t i = 0; i < count; ++i) {
            std::string piece = pieces[Pick(std::size(pieces))];
            if (piece[0] == quote)
                continue;
            value += piece;
        }
        // The opposite quote character is legal inside the value because only the delimiting quote
        // ends it.
        if (Chance(6))
            value += quote == '"' ? "'" : "\"";
        return value;
    }

    void Element(std::string& out, int depth)
    {
        std::string name = kElementNames[Pick(std::size(kElementNames))];
        out += "<" + name;
        // Tracks names already written on this tag, since a repeated attribute would make the
        // document ill-formed.
        bool used[std::size(kAttributeNames)] = {};
        for (size_t i = Pick(4); i > 0; --i) {
            size_t which = Pick(std::size(kAttributeNames));
            if (used[which])
                continue;
            used[which] = true;
            char quote = Chance(2) ? '"' : '\'';
            // Varies what comes before the name (a space or a newline) and what surrounds "=", so
            // that both attribute lookup and OurShape's presence search meet each form.
            out += std::string(Chance(3) ? "\n  " : " ") + kAttributeNames[which] + (Chance(4) ? " = " : "=") + quote
                + Value(quote) + quote;
        }
        // Only elements above depth 5 get children, so nesting is at most six levels deep. A
        // childless element self-closes half the time, with or without a space before "/>".
        size_t children = depth < 5 ? Pick(5) : 0;
        if (children == 0 && Chance(2)) {
            out += Chance(2) ? "/>" : " />";
            return;
        }
        out += ">";
        for (size_t i = 0; i < children; ++i) {
            switch (Pick(6)) {
            case 0:
                // Text, CDATA, comments and processing instructions hold markup-like text such as
                // "<not/>" and "</P>". It must produce no elements and close no tags.
                out += "text &amp; &#60;more&gt;";
                break;
            case 1:
                out += "<![CDATA[<not/> & </P>]]>";
                break;
            case 2:
                out += "<!-- <P/> -->";
                break;
            case 3:
                out += "<?pi <x/> ?>";
                break;
            default:
                Element(out, depth + 1);
            }
            if (Chance(2))
                out += "\n";
        }
        out += "</" + name + ">";
    }

    std::mt19937 m_random;
};

// Preorder: depth, name and every known attribute present.
std::string OurShape(CXmlDoc& doc)
{
    std::string out;
    doc.ResetPosition();
    if (!doc.FindElement())
        return out;
    // The lambda takes itself as `self` because a lambda cannot name itself when it recurses into
    // each element's children.
    auto walk = [&](auto&& self, XmlElementPos pos, int depth) -> void {
        for (; pos != 0; pos = doc.GetElementRecord(pos).next) {
            out += std::to_string(depth) + " " + std::string(doc.GetTagName(pos));
            std::string_view text = doc.GetDocument();
            XmlElementRecord record = doc.GetElementRecord(pos);
            // The attribute search is limited to the start tag, so text in child elements cannot
            // match.
            std::string_view tag = text.substr(record.start, record.startTagLength);
            for (const char* attribute : kAttributeNames) {
                // Present when written as ` name=` or ` name =` in the tag.
                std::string value = std::string(doc.GetAttributeAt(pos, attribute));
                bool present = false;
                // Presence is found by searching the tag text, because GetAttributeAt returns ""
                // both for an absent attribute and for an empty value. PugiShape tells them apart,
                // so without this step an empty value would show up on only one side.
                for (const char* before : { " ", "\n", "\t", "\r" }) {
                    for (const char* after : { "=", " =", "\t=" })
                        present = present || tag.find(std::string(before) + attribute + after) != std::string_view::npos;
                }
                if (present)
                    out += std::string(" ") + attribute + "=[" + value + "]";
            }
            out += "\n";
            self(self, record.firstChild, depth + 1);
        }
    };
    // Starts from the children of record 0, the document-level record whose first child is the
    // root.
    walk(walk, doc.GetElementRecord(0).firstChild, 0);
    return out;
}

std::string PugiShape(const pugi::xml_node& node, int depth)
{
    std::string out;
    // Only element nodes count. Comments, processing instructions, text and CDATA are skipped,
    // matching OurShape, which only walks element records.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        out += std::to_string(depth) + " " + child.name();
        for (const char* attribute : kAttributeNames) {
            pugi::xml_attribute found = child.attribute(attribute);
            if (found)
                out += std::string(" ") + attribute + "=[" + found.value() + "]";
        }
        out += "\n" + PugiShape(child, depth + 1);
    }
    return out;
}

std::string RunXmllintCanonical(const std::string& path)
{
    // The path is single-quoted for the shell. Stderr is merged into the output, so xmllint's
    // error text shows in the failure message when the exit status is not zero.
    std::string command = "xmllint --c14n '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << out;
    return out;
}

TEST(XmlDifferential, AgreesWithPugixml)
{
    Generator generator(20261215);
    for (int i = 0; i < 400; ++i) {
        std::string text = generator.Document();
        SCOPED_TRACE(text);
        CXmlDoc doc(text);
        ASSERT_TRUE(doc.IsWellFormed()) << doc.GetResult();
        // A well-formed document must also produce an empty diagnostic result.
        EXPECT_EQ(doc.GetResult(), "");
        pugi::xml_document reference;
        ASSERT_TRUE(reference.load_string(text.c_str(), pugi::parse_default | pugi::parse_wconv_attribute));
        EXPECT_EQ(OurShape(doc), PugiShape(reference, 0));
    }
}

TEST(XmlDifferential, AgreesWithXmllint)
{
    testsupport::TempFolder scratch;
    const std::string folder = scratch.Root();
    Generator generator(7);
    for (int i = 0; i < 60; ++i) {
        std::string text = generator.Document();
        SCOPED_TRACE(text);
        std::string path = std::string(folder) + "/d" + std::to_string(i) + ".xml";
        // Each document is written to a file because xmllint reads it from a path. The file is
        // removed once the comparison is done.
        std::ofstream(path, std::ios::binary) << text;
        CXmlDoc ours(text);
        // The canonical form rewrites quoting, references and empty elements. Comparing OurShape
        // of both documents checks that the same tree and values come out of markup written in two
        // different ways.
        CXmlDoc canonical(RunXmllintCanonical(path));
        ASSERT_TRUE(canonical.IsWellFormed()) << canonical.GetDocument();
        EXPECT_EQ(OurShape(ours), OurShape(canonical));
        unlink(path.c_str());
    }
}

} // namespace
