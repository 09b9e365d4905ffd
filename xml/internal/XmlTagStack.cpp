#include "xml/internal/XmlTagStack.h"

namespace {

constexpr size_t kNoSlot = static_cast<size_t>(-1);

size_t HashOf(std::string_view name)
{
    // FNV-1a.
    size_t hash = 14695981039346656037ull;
    for (char ch : name)
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return hash;
}

} // namespace

void CXmlTagStack::Pop()
{
    constexpr size_t kAhead = 16;
    size_t top = m_entries.size() - 1;
    if (top < m_links.size()) {
        // Tags close from the top down: fetch the slot of a later pop now.
        if (top >= kAhead)
            __builtin_prefetch(&m_slots[m_links[top - kAhead].slot]);
        m_slots[m_links[top].slot].top = m_links[top].below;
        m_links.pop_back();
    }
    m_entries.pop_back();
}

std::ptrdiff_t CXmlTagStack::FindTopmost(std::string_view name)
{
    if (m_entries.empty())
        return -1;
    // The open tags the index does not hold yet, from the top down: a match
    // among them closes every tag above it, so the scan costs no more than
    // the closing does.
    for (size_t index = m_entries.size(); index-- > m_links.size();) {
        if (m_entries[index].name == name)
            return static_cast<std::ptrdiff_t>(index);
    }
    // None of them: they enter the index (each once while open), which
    // answers for every open tag.
    IndexOpenTags();
    size_t slot = SlotOf(name, HashOf(name), Insert::No);
    return slot == kNoSlot ? -1 : m_slots[slot].top;
}

void CXmlTagStack::IndexOpenTags()
{
    size_t first = m_links.size();
    size_t count = m_entries.size() - first;
    // Room for every name to come, so the table grows once at most.
    size_t wanted = m_slots.empty() ? 16 : m_slots.size();
    while (2 * (m_usedSlots + count) > wanted)
        wanted *= 2;
    if (wanted != m_slots.size())
        Grow(wanted);
    // The slots of a batch lie anywhere in the table: each is fetched a few
    // names ahead of its use, so the waits for memory overlap.
    constexpr size_t kAhead = 16;
    std::vector<size_t> hashes(count);
    for (size_t i = 0; i < count; ++i)
        hashes[i] = HashOf(m_entries[first + i].name);
    size_t mask = m_slots.size() - 1;
    m_links.reserve(m_entries.size());
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&m_slots[hashes[i + kAhead] & mask]);
        size_t slot = SlotOf(m_entries[first + i].name, hashes[i], Insert::Yes);
        m_links.push_back(Link { slot, m_slots[slot].top });
        m_slots[slot].top = static_cast<std::ptrdiff_t>(first + i);
    }
}

// The slot of `name`: with `Insert::Yes` a new one when it has none (the
// table has room), else `kNoSlot`. Names stay in the table once indexed, so
// slots only move when the table grows.
size_t CXmlTagStack::SlotOf(std::string_view name, size_t hash, Insert insert)
{
    if (m_slots.empty())
        return kNoSlot;
    size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.name.data() == nullptr) {
            if (insert == Insert::No)
                return kNoSlot;
            slot.name = name;
            ++m_usedSlots;
            return at;
        }
        if (slot.name == name)
            return at;
    }
}

void CXmlTagStack::Grow(size_t slots)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot {});
    size_t mask = slots - 1;
    std::vector<size_t> moved(old.size(), kNoSlot);
    for (size_t at = 0; at < old.size(); ++at) {
        if (old[at].name.data() == nullptr)
            continue;
        size_t to = HashOf(old[at].name) & mask;
        while (m_slots[to].name.data() != nullptr)
            to = (to + 1) & mask;
        m_slots[to] = old[at];
        moved[at] = to;
    }
    for (Link& link : m_links)
        link.slot = moved[link.slot];
}
