#pragma once

// Installs a modal-loop watcher (message boxes, menus) for one scope and
// removes it at the end.

#include <utility>

namespace testsupport {

template <typename Watcher, Watcher (*Set)(Watcher)>
class WatcherScope {
public:
    explicit WatcherScope(Watcher watcher) { Set(std::move(watcher)); }
    ~WatcherScope() { Set(nullptr); }
    WatcherScope(const WatcherScope&) = delete;
    WatcherScope& operator=(const WatcherScope&) = delete;
};

} // namespace testsupport
