#pragma once

// `CXmlTagStack`: the open start tags of a parse. An end tag is looked for
// among the open tags from the top down, but only among those an index of
// the open tags by name does not hold yet: a match there closes every tag
// above it, so the search costs no more than the closing. When none of them
// matches, they enter the index (every open tag at most once), which then
// answers for all open tags in constant time. So a well-formed document
// never builds the index, one end tag that closes deep nesting costs what
// the closing costs, and end tags that match nothing cost constant time
// each: a parse stays linear however deep the nesting.

#include "xml/XmlTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CXmlTagStack {
public:
    struct Entry {
        XmlElementPos pos;
        std::string_view name;
    };

    CXmlTagStack() { m_entries.reserve(7); }

    bool IsEmpty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    const Entry& Top() const { return m_entries.back(); }
    // The element below the top, or `base` when the top is the only one.
    XmlElementPos BelowTop(XmlElementPos base) const
    {
        return m_entries.size() > 1 ? m_entries[m_entries.size() - 2].pos : base;
    }

    void Push(XmlElementPos pos, std::string_view name) { m_entries.push_back(Entry { pos, name }); }
    void Pop();

    // The stack index of the topmost open tag called `name`, or -1.
    std::ptrdiff_t FindTopmost(std::string_view name);

private:
    // One name of the index: the topmost indexed open tag of that name.
    struct Slot {
        std::string_view name;
        std::ptrdiff_t top = -1;
    };
    // Per indexed entry: its slot and the next indexed open tag below it of
    // the same name.
    struct Link {
        size_t slot;
        std::ptrdiff_t below;
    };

    enum class Insert { No, Yes };
    void IndexOpenTags();
    size_t SlotOf(std::string_view name, size_t hash, Insert insert);
    void Grow(size_t slots);

    std::vector<Entry> m_entries;
    std::vector<Link> m_links; // for the entries [0, m_links.size())
    std::vector<Slot> m_slots; // open addressing, a power of two in size
    size_t m_usedSlots = 0;
};
