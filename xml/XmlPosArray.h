#pragma once

// `CXmlPosArray`: the element records of a document in pages of 65,536
// records, so that records never move once the first page is whole.
// Records are plain data: pages are allocated without being written, and
// only the records a parse makes are written.

#include "xml/XmlTypes.h"

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

class CXmlPosArray {
public:
    static constexpr size_t kPageSize = 65536;

    size_t Capacity() const { return m_capacity; }
    // Grows to at least `target` records. Throws std::bad_alloc when memory
    // runs out, as a growing vector would.
    void Grow(size_t target);
    // Frees every page (capacity 0).
    void Clear();

    // A record the caller has written since the page was allocated.
    XmlElementRecord& operator[](XmlElementPos pos) { return m_pages[pos >> 16].get()[pos & 0xFFFF]; }
    const XmlElementRecord& operator[](XmlElementPos pos) const { return m_pages[pos >> 16].get()[pos & 0xFFFF]; }

    static XmlElementPos PosFromIndex(size_t index)
    {
        return static_cast<XmlElementPos>(((index / kPageSize) << 16) | (index % kPageSize));
    }

private:
    static_assert(std::is_trivially_copyable_v<XmlElementRecord> && std::is_aggregate_v<XmlElementRecord>);
    struct FreePage {
        void operator()(XmlElementRecord* page) const { std::free(page); }
    };

    std::vector<std::unique_ptr<XmlElementRecord, FreePage>> m_pages;
    size_t m_capacity = 0;
};
