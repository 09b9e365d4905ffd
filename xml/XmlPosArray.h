#pragma once

// `CXmlPosArray`: the element records of a document in pages of 65,536
// records, so that records never move while the index grows. All pages but
// the last are full; the last holds exactly the records up to the capacity.

#include "xml/XmlTypes.h"

#include <memory>
#include <vector>

class CXmlPosArray {
public:
    static constexpr size_t kPageSize = 65536;

    size_t Capacity() const { return m_capacity; }
    // Grows towards `target` records, by at most one further page at a time.
    void Grow(size_t target);
    // Frees every page (capacity 0).
    void Clear();

    XmlElementRecord& operator[](XmlElementPos pos) { return m_pages[pos >> 16][pos & 0xFFFF]; }
    const XmlElementRecord& operator[](XmlElementPos pos) const { return m_pages[pos >> 16][pos & 0xFFFF]; }

    static XmlElementPos PosFromIndex(size_t index)
    {
        return static_cast<XmlElementPos>(((index / kPageSize) << 16) | (index % kPageSize));
    }

private:

    std::vector<std::unique_ptr<XmlElementRecord[]>> m_pages;
    size_t m_capacity = 0;
};
