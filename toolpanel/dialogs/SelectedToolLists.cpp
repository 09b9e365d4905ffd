/*
 * Two process-wide id lists that are created on first use and never freed. Each has its own lock;
 * Replace swaps the whole vector in and Copy returns a separate vector.
 */
#include "toolpanel/dialogs/SelectedToolLists.h"

namespace toolpanel {

void SelectedToolList::Replace(std::vector<int32_t> ids)
{
    platform::LockGuard guard(m_lock);
    m_ids = std::move(ids);
}

std::vector<int32_t> SelectedToolList::Copy() const
{
    platform::LockGuard guard(m_lock);
    return m_ids;
}

SelectedToolList& DeleteList()
{
    static auto* list = new SelectedToolList;
    return *list;
}

SelectedToolList& UpgradeList()
{
    static auto* list = new SelectedToolList;
    return *list;
}

} // namespace toolpanel
