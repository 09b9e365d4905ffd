#include "xml/XmlPosArray.h"

#include <algorithm>
#include <new>

void CXmlPosArray::Grow(size_t target)
{
    if (target <= m_capacity)
        return;
    size_t limit = m_capacity == 0 ? kPageSize : ((m_capacity - 1) / kPageSize + 2) * kPageSize;
    target = std::min(target, limit);
    while (m_capacity < target) {
        size_t page = m_capacity / kPageSize; // the page that takes the next record
        size_t wanted = std::min(target - page * kPageSize, kPageSize);
        // A held page keeps its records; realloc moves them only when it
        // cannot grow the block where it lies.
        XmlElementRecord* held = page < m_pages.size() ? m_pages[page].release() : nullptr;
        auto* grown = static_cast<XmlElementRecord*>(std::realloc(held, wanted * sizeof(XmlElementRecord)));
        if (!grown) {
            if (held)
                m_pages[page].reset(held);
            throw std::bad_alloc();
        }
        if (page == m_pages.size()) {
            if (m_pages.size() == m_pages.capacity())
                m_pages.reserve(2 * page + 4);
            m_pages.emplace_back(grown);
        } else {
            m_pages[page].reset(grown);
        }
        m_capacity = page * kPageSize + wanted;
    }
}

void CXmlPosArray::Clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_capacity = 0;
}
