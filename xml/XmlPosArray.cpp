#include "xml/XmlPosArray.h"

#include <algorithm>
#include <new>

namespace {

XmlElementRecord* Resized(XmlElementRecord* page, size_t records)
{
    auto* resized = static_cast<XmlElementRecord*>(std::realloc(page, records * sizeof(XmlElementRecord)));
    if (!resized)
        throw std::bad_alloc();
    return resized;
}

} // namespace

// The first page holds what the first request asks for, so that a small
// document stays small; once more is needed it becomes a whole page, and
// every later page is whole from the start. An allocation is not written,
// so the system gives memory only to the records a parse makes, and no
// page is copied but the first, once at most.
void CXmlPosArray::Grow(size_t target)
{
    while (m_capacity < target) {
        if (m_pages.empty()) {
            size_t records = std::clamp<size_t>(target, 1, kPageSize);
            m_pages.emplace_back(Resized(nullptr, records));
            m_capacity = records;
        } else if (m_capacity < kPageSize) {
            XmlElementRecord* first = Resized(m_pages[0].get(), kPageSize);
            (void)m_pages[0].release();
            m_pages[0].reset(first);
            m_capacity = kPageSize;
        } else {
            m_pages.emplace_back(Resized(nullptr, kPageSize));
            m_capacity += kPageSize;
        }
    }
}

void CXmlPosArray::Clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_capacity = 0;
}
