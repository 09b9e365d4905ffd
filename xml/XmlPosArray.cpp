#include "xml/XmlPosArray.h"

#include <algorithm>

void CXmlPosArray::Grow(size_t target)
{
    if (target <= m_capacity)
        return;
    size_t limit = m_capacity == 0 ? kPageSize : ((m_capacity - 1) / kPageSize + 2) * kPageSize;
    target = std::min(target, limit);
    while (m_capacity < target) {
        size_t page = m_capacity / kPageSize; // the page that takes the next record
        size_t held = m_capacity % kPageSize;
        size_t wanted = std::min(target - page * kPageSize, kPageSize);
        auto fresh = std::make_unique<XmlElementRecord[]>(wanted);
        if (held > 0)
            std::copy(m_pages[page].get(), m_pages[page].get() + held, fresh.get());
        if (page == m_pages.size()) {
            if (m_pages.size() == m_pages.capacity())
                m_pages.reserve(2 * page + 4);
            m_pages.push_back(std::move(fresh));
        } else {
            m_pages[page] = std::move(fresh);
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
