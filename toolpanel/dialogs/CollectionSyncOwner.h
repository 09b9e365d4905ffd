#pragma once

// What the list synchronisation needs of the panel besides what every
// dialog does: the user and the server, the panel's list emptied, the host
// told of the new list, and a worker that the panel keeps track of.

#include "toolpanel/dialogs/PanelDialogOwner.h"
#include "toolpanel/dialogs/UserListExchange.h"

#include <functional>

namespace toolpanel {

class CollectionSyncOwner : public PanelDialogOwner {
public:
    // Thread-safe.
    virtual UserListAccount Account() const = 0;
    virtual UserListService Service() const = 0;
    // Empties the catalogue and the grid; on the user-interface thread.
    virtual void ClearList() = 0;
    // Host notification 2 with the catalogue's list; thread-safe.
    virtual void SendListToHost() = 0;
    // Runs `work` on a thread of its own; the owner waits for it (serving
    // sent messages) before it goes, so `work` may use the owner throughout.
    virtual void StartWorker(std::function<void()> work) = 0;
};

} // namespace toolpanel
