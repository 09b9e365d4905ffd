#pragma once

// Files dropped from other X programs (a file manager) onto the mirrored
// windows, through XDND (version 5) with text/uri-list. Each drag becomes a
// layer DragSession: its entering and moving reach the registered drop
// targets as they would from the shell, the file list is fetched at the
// drop and handed over as CF_HDROP. Used by the presenter's thread only;
// the session's calls wait while the target's thread serves them.

#include "platform/window/dragdrop/DragDrop.h"
#include "platform/window/x11/Connection.h"
#include "platform/window/x11/WindowMirrors.h"

#include <memory>
#include <optional>

namespace platform::window::x11 {

class DropReceiver {
public:
    // `helper` is the presenter's window that receives the dropped data.
    DropReceiver(const Connection& connection, xcb_window_t helper, const WindowMirrors& mirrors);
    ~DropReceiver();
    DropReceiver(const DropReceiver&) = delete;
    DropReceiver& operator=(const DropReceiver&) = delete;

    // XDND messages and the dropped data; true when the event was one.
    bool HandleEvent(const xcb_generic_event_t& event);

private:
    class PendingFiles;
    struct Drag {
        xcb_window_t source = 0;
        xcb_window_t target = 0;
        bool offersFiles = false;
        POINT point {};
        DROPEFFECT effect = DROPEFFECT_NONE;
        std::shared_ptr<PendingFiles> files;
        std::unique_ptr<DragSession> session;
        bool dropping = false;
    };

    void Enter(const xcb_client_message_event_t& message);
    void Position(const xcb_client_message_event_t& message);
    void Drop(const xcb_client_message_event_t& message);
    void Leave();
    void DataArrived(const xcb_selection_notify_event_t& notify);
    void Finish(bool accepted);
    bool OffersUriList(const xcb_client_message_event_t& message) const;

    const Connection& m_connection;
    xcb_window_t m_helper;
    const WindowMirrors& m_mirrors;
    std::optional<Drag> m_drag;
};

} // namespace platform::window::x11
