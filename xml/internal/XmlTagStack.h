#pragma once

// `CXmlTagStack`: the open start tags of a parse. Besides the stack itself
// it keeps, per name, the stack indices of the open tags of that name, so
// that an end tag finds its start tag in constant time however deep the
// nesting or however many end tags match nothing.

#include "xml/XmlTypes.h"

#include <string_view>
#include <unordered_map>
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

    void Push(XmlElementPos pos, std::string_view name)
    {
        m_byName[name].push_back(m_entries.size());
        m_entries.push_back(Entry { pos, name });
    }

    void Pop()
    {
        auto found = m_byName.find(m_entries.back().name);
        found->second.pop_back();
        if (found->second.empty())
            m_byName.erase(found);
        m_entries.pop_back();
    }

    // The stack index of the topmost open tag called `name`, or -1.
    std::ptrdiff_t FindTopmost(std::string_view name) const
    {
        auto found = m_byName.find(name);
        return found == m_byName.end() ? -1 : static_cast<std::ptrdiff_t>(found->second.back());
    }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string_view, std::vector<size_t>> m_byName;
};
