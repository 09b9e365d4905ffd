#pragma once

// The two process-wide lists of tool ids that a dialog fills and the panel
// acts on after the dialog's message: the delete list (batch delete) and
// the upgrade list (tool update). Each exists from the library's load to its
// unload. Thread-safe: the panel's worker takes a copy, so a dialog that
// fills the list again meanwhile changes nothing under it.

#include "platform/base/Lock.h"

#include <cstdint>
#include <vector>

namespace toolpanel {

class SelectedToolList {
public:
    void Replace(std::vector<int32_t> ids) EXCLUDES(m_lock);
    std::vector<int32_t> Copy() const EXCLUDES(m_lock);

private:
    mutable platform::Lock m_lock;
    std::vector<int32_t> m_ids GUARDED_BY(m_lock);
};

SelectedToolList& DeleteList();
SelectedToolList& UpgradeList();

} // namespace toolpanel
