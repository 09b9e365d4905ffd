/*
 * Compares a CXmlDoc tree with a pugixml document. Both are walked with an explicit stack of (our
 * position, their node) pairs, and the sibling lists of each level are stepped in lockstep. The
 * first mismatch in visit order comes back as a message, and a match returns an empty string. When
 * PugiText::Utf8 is given, pugixml's attribute values are converted to GBK before they are
 * compared.
 */
#include "bench/xml/SameTree.h"

#include "platform/base/CodePage.h"

#include <utility>
#include <vector>

namespace xmlbench {

namespace {

// Skips text, comment and other non-element siblings; returns a null node when no element follows.
pugi::xml_node FirstElement(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

} // namespace

std::string TreeDifference(CXmlDoc& ours, const pugi::xml_document& theirs, PugiText text)
{
    std::vector<std::pair<XmlElementPos, pugi::xml_node>> pending { { ours.GetElementRecord(0).firstChild, FirstElement(theirs.first_child()) } };
    std::size_t elements = 0;
    while (!pending.empty()) {
        auto [pos, node] = pending.back();
        pending.pop_back();
        // Position 0 means no element on our side. The loop goes on while either side has one
        // left, so a count mismatch is caught.
        for (; pos != 0 || node; pos = ours.GetElementRecord(pos).next, node = FirstElement(node.next_sibling())) {
            std::string where = "element " + std::to_string(elements) + " <" + node.name() + ">";
            if (pos == 0 || !node)
                return where + ": one side has more elements";
            ++elements;
            if (ours.GetTagName(pos) != node.name())
                return where + ": named " + ours.GetTagName(pos).str();
            ours.SetPosition(ours.GetElementRecord(pos).parent, pos, 0);
            for (pugi::xml_attribute attribute : node.attributes()) {
                std::string value = text == PugiText::Utf8 ? platform::Utf8ToGbk(attribute.value()) : attribute.value();
                if (ours.GetAttributeAt(pos, attribute.name()).str() != value)
                    return where + ": attribute " + attribute.name() + " differs";
            }
            // Children are pushed and visited only after the current sibling list ends, last
            // pushed first, so the element number follows this order, not document order.
            pending.emplace_back(ours.GetElementRecord(pos).firstChild, FirstElement(node.first_child()));
        }
    }
    // Two empty trees are reported as a difference, not as a match.
    return elements == 0 ? "no elements" : "";
}

} // namespace xmlbench
