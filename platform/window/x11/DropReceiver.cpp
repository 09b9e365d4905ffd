/*
 * Receives XDND drags from other clients over mirrored windows and turns each into a DragSession.
 * HandleEvent dispatches Enter, Position, Drop and Leave messages, and also the SelectionNotify
 * that answers the drop's conversion request. The single drag in progress lives in m_drag. Enter
 * creates it, Position moves the session and answers with XdndStatus, and Drop requests
 * text/uri-list into the helper's transfer property. DataArrived then turns the list into system
 * paths and drops them. Finish, which also sends XdndFinished, or Leave ends the drag and clears
 * m_drag.
 */
#include "platform/window/x11/DropReceiver.h"

#include "platform/base/DebugOutput.h"
#include "platform/files/PathMapping.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/x11/UriList.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::window::x11 {

namespace {

// Cap on the uri list read at the drop: 1 MiB.
constexpr std::uint32_t kLongestList = 1 << 20;
// Room for 64 atoms of the source's type list.
constexpr std::uint32_t kTypeListBytes = 64 * 4;

std::string HostName()
{
    char name[256] = {};
    // One byte is held back and the buffer starts zeroed, so a name cut off at the limit still
    // ends in a NUL.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

// The system's form of the dropped paths; a name GBK cannot hold would not
// open again, so such a file is left out.
std::vector<std::string> SystemPaths(const std::vector<std::string>& nativePaths)
{
    std::vector<std::string> paths;
    for (const std::string& native : nativePaths) {
        std::optional<CString> system = platform::ExactSystemPath(native);
        if (!system) {
            DebugPrintf("x11: a dropped file's name has characters the system cannot hold; it is left out\n");
            continue;
        }
        paths.push_back(system->str());
    }
    return paths;
}

} // namespace

// What the drag carries: files once the drop has fetched them. Before, the
// targets learn only that files are coming, as XDND tells no more.
class DropReceiver::PendingFiles final : public IDataObject {
public:
    // CF_HDROP is claimed from the start so targets see files coming during the drag, but CopyData
    // gives nothing until Arrived.
    bool HasFormat(CLIPFORMAT format) const override { return format == CF_HDROP; }
    HGLOBAL CopyData(CLIPFORMAT format) const override { return m_list ? m_list->CopyData(format) : nullptr; }
    void Arrived(std::vector<std::string> paths) { m_list = MakeFileListData(std::move(paths)); }

private:
    std::shared_ptr<IDataObject> m_list;
};

DropReceiver::DropReceiver(const Connection& connection, xcb_window_t helper, const WindowMirrors& mirrors)
    : m_connection(connection)
    , m_helper(helper)
    , m_mirrors(mirrors)
{
}

DropReceiver::~DropReceiver()
{
    // A drag still in progress is left, so its targets get their leave.
    if (m_drag)
        Leave();
}

bool DropReceiver::HandleEvent(const xcb_generic_event_t& event)
{
    std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        // Only the answer to this receiver's own conversion on the helper window counts.
        if (notify.requestor != m_helper || notify.selection != m_connection.Get(Atom::XdndSelection))
            return false;
        DataArrived(notify);
        return true;
    }
    if (type != XCB_CLIENT_MESSAGE)
        return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (message.type == m_connection.Get(Atom::XdndEnter))
        Enter(message);
    else if (message.type == m_connection.Get(Atom::XdndPosition))
        Position(message);
    else if (message.type == m_connection.Get(Atom::XdndDrop))
        Drop(message);
    else if (message.type == m_connection.Get(Atom::XdndLeave))
        Leave();
    else
        return false;
    return true;
}

bool DropReceiver::OffersUriList(const xcb_client_message_event_t& message) const
{
    xcb_atom_t uriList = m_connection.Get(Atom::UriList);
    // Bit 0 of the flags word says the source offers more than three types, listed in its
    // XdndTypeList property. Otherwise words 2 to 4 hold them, with None in unused slots.
    if (message.data.data32[1] & 1) {
        std::optional<std::vector<std::uint8_t>> list
            = m_connection.GetProperty(message.data.data32[0], m_connection.Get(Atom::XdndTypeList), XCB_ATOM_ATOM, kTypeListBytes);
        if (!list)
            return false;
        for (size_t at = 0; at + 4 <= list->size(); at += 4) {
            xcb_atom_t type = 0;
            std::memcpy(&type, list->data() + at, 4);
            if (type == uriList)
                return true;
        }
        return false;
    }
    for (int i = 2; i < 5; ++i) {
        if (message.data.data32[i] == uriList)
            return true;
    }
    return false;
}

void DropReceiver::Enter(const xcb_client_message_event_t& message)
{
    // A new Enter replaces any drag its source never ended.
    if (m_drag)
        Leave();
    // Drags over windows that are not mirrors are not tracked, so their later messages find no
    // drag and are dropped.
    if (!m_mirrors.WindowOf(message.window))
        return;
    Drag drag;
    drag.source = message.data.data32[0];
    drag.target = message.window;
    drag.offersFiles = OffersUriList(message);
    drag.files = std::make_shared<PendingFiles>();
    // Without a session the drag is still tracked, so that Position can answer it with a refusal.
    if (drag.offersFiles)
        drag.session = std::make_unique<DragSession>(drag.files, DROPEFFECT_COPY);
    m_drag = std::move(drag);
}

void DropReceiver::Position(const xcb_client_message_event_t& message)
{
    // Messages from another source, or any that arrive after the drop began, are ignored.
    if (!m_drag || m_drag->source != message.data.data32[0] || m_drag->dropping)
        return;
    std::uint32_t packed = message.data.data32[2];
    // Word 2 packs the position, x in the high 16 bits and y in the low; 0x00640032 gives (100,
    // 50). The int16 casts keep negative coordinates.
    m_drag->point = { static_cast<std::int16_t>(packed >> 16), static_cast<std::int16_t>(packed & 0xFFFF) };
    m_drag->effect = m_drag->session ? m_drag->session->MoveTo(m_drag->point) : DROPEFFECT_NONE;
    // Status word 1 has bit 0 for accepting and bit 1 for wanting every position, so 3 accepts and
    // 2 refuses; word 4 names the action, Copy or None.
    bool accept = m_drag->effect != DROPEFFECT_NONE;
    // No rectangle to stay quiet in: every move asks again.
    m_connection.SendClientMessage(m_drag->source, m_drag->target, m_connection.Get(Atom::XdndStatus),
        { m_drag->target, accept ? 3u : 2u, 0, 0, accept ? m_connection.Get(Atom::XdndActionCopy) : xcb_atom_t { XCB_ATOM_NONE } },
        XCB_EVENT_MASK_NO_EVENT);
}

void DropReceiver::Drop(const xcb_client_message_event_t& message)
{
    if (!m_drag || m_drag->source != message.data.data32[0])
        return;
    // The effect is None when the last Position was refused or the drag has no session, and the
    // drop is then refused at once.
    if (m_drag->effect == DROPEFFECT_NONE) {
        Finish(false);
        return;
    }
    m_drag->dropping = true;
    // Word 2 of XdndDrop is the drop's timestamp and is passed on with the conversion. The answer
    // comes back as a SelectionNotify handled by DataArrived.
    xcb_convert_selection(m_connection.get(), m_helper, m_connection.Get(Atom::XdndSelection), m_connection.Get(Atom::UriList),
        m_connection.Get(Atom::TravikTransfer), message.data.data32[2]);
}

void DropReceiver::DataArrived(const xcb_selection_notify_event_t& notify)
{
    // A notify that arrives with no drop pending is ignored.
    if (!m_drag || !m_drag->dropping)
        return;
    std::optional<std::vector<std::uint8_t>> data;
    if (notify.property != XCB_NONE) {
        data = m_connection.GetProperty(m_helper, notify.property, XCB_ATOM_ANY, kLongestList);
        // Deleting the property after reading it tells the source the data was taken.
        m_connection.DeleteProperty(m_helper, notify.property);
    }
    std::vector<std::string> paths;
    if (data) {
        std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        paths = SystemPaths(FilePathsOfUriList(text, HostName()));
    }
    // A refused conversion, a list that cannot be read, or one with no usable local files all end
    // the drop as refused.
    if (paths.empty()) {
        Finish(false);
        return;
    }
    m_drag->files->Arrived(std::move(paths));
    // A session exists here, since dropping is set only after a non-None effect, and only a
    // session yields one.
    DROPEFFECT effect = m_drag->session->DropAt(m_drag->point);
    Finish(effect != DROPEFFECT_NONE);
}

void DropReceiver::Finish(bool accepted)
{
    // A refused drop still tells the targets that the drag has left.
    if (m_drag->session && !accepted)
        m_drag->session->Leave();
    // In XdndFinished, bit 0 of word 1 means accepted and word 2 is the action performed.
    m_connection.SendClientMessage(m_drag->source, m_drag->target, m_connection.Get(Atom::XdndFinished),
        { m_drag->target, accepted ? 1u : 0u, accepted ? m_connection.Get(Atom::XdndActionCopy) : xcb_atom_t { XCB_ATOM_NONE }, 0, 0 },
        XCB_EVENT_MASK_NO_EVENT);
    m_drag.reset();
}

void DropReceiver::Leave()
{
    if (!m_drag)
        return;
    // Tells the session's targets the drag has gone; the source is sent nothing.
    if (m_drag->session)
        m_drag->session->Leave();
    m_drag.reset();
}

} // namespace platform::window::x11
