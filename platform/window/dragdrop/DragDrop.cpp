/*
 * Implements drop targets and a drag source that tests drive. RegisterDragDrop records each
 * window's target together with a hidden relay window of the registering thread. DragSession finds
 * the registered window under a point, and Deliver sends that window's relay a kDropCall message
 * whose lParam points at a DropCall. Perform then runs the target's callback on the registering
 * thread and writes the effect back into the call. FileListData and TextData build the CF_HDROP
 * and CF_TEXT blocks, and DragQueryFile walks an ANSI CF_HDROP list.
 */
#include "platform/window/dragdrop/DragDrop.h"

#include "platform/base/Lock.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/window/core/internal/LayerClass.h"
#include "platform/window/core/Window.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/input/Input.h"

#include <cstring>
#include <map>

using namespace platform::window;

namespace {

constexpr const char* kRelayClass = "TravikDropRelay";
// A private message number in the WM_APP range, used only between Deliver and RelayProcedure.
constexpr UINT kDropCall = WM_APP + 0x3A3;

struct Registration {
    // Not owned: RegisterDragDrop stores the caller's pointer as given.
    IDropTarget* target = nullptr;
    // A hidden window of the registering thread that runs the callbacks.
    HWND relay = nullptr;
};

struct Registrations {
    platform::Lock lock;
    std::map<HWND, Registration> windows GUARDED_BY(lock);
};

Registrations& Table()
{
    static auto* table = new Registrations;
    return *table;
}

enum class Callback { Enter, Over, Leave, Drop };

// Lives on Deliver's stack; SendMessage waits for the relay, so the pointer carried in lParam
// stays valid while Perform runs.
struct DropCall {
    HWND window = nullptr;
    Callback callback = Callback::Leave;
    IDataObject* data = nullptr;
    DWORD keyState = 0;
    POINTL point {};
    // Comes in as the effects the source allows and goes out as the target's answer.
    DWORD effect = DROPEFFECT_NONE;
};

IDropTarget* TargetOf(HWND window)
{
    platform::LockGuard guard(Table().lock);
    auto it = Table().windows.find(window);
    return it == Table().windows.end() ? nullptr : it->second.target;
}

// Runs on the registering thread, where revoking happens too, so the target
// looked up here cannot go away during the call.
void Perform(DropCall& call)
{
    IDropTarget* target = TargetOf(call.window);
    // The target may have been revoked, or its window destroyed, between Deliver's lookup and this
    // call; both answer DROPEFFECT_NONE.
    if (!target || !IsWindow(call.window)) {
        call.effect = DROPEFFECT_NONE;
        return;
    }
    HRESULT result = S_OK;
    switch (call.callback) {
    case Callback::Enter:
        result = target->DragEnter(call.data, call.keyState, call.point, &call.effect);
        break;
    case Callback::Over:
        result = target->DragOver(call.keyState, call.point, &call.effect);
        break;
    case Callback::Leave:
        target->DragLeave();
        call.effect = DROPEFFECT_NONE;
        break;
    case Callback::Drop:
        result = target->Drop(call.data, call.keyState, call.point, &call.effect);
        break;
    }
    // A failed HRESULT overrides whatever effect the target wrote.
    if (result < 0)
        call.effect = DROPEFFECT_NONE;
}

LRESULT RelayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDropCall) {
        Perform(*reinterpret_cast<DropCall*>(lParam));
        // A nonzero result lets Deliver tell a handled call from SendMessage's 0.
        return 1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND RelayOfThisThread()
{
    RegisterLayerClass(kRelayClass, RelayProcedure, 0);
    // One relay per thread, created again when the thread's earlier relay has been destroyed.
    thread_local HWND relay = nullptr;
    if (!IsWindow(relay))
        relay = CreateWindowEx(0, kRelayClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return relay;
}

// The registered window at a screen point: the window under it or its
// nearest registered ancestor.
HWND RegisteredWindowAt(POINT screen)
{
    // Climbs from the window under the point through its parents, so a registered frame also takes
    // drops over its children.
    for (HWND window = WindowFromPoint(screen); window; window = GetParent(window)) {
        if (TargetOf(window))
            return window;
    }
    return nullptr;
}

DROPEFFECT Deliver(HWND window, Callback callback, IDataObject* data, DWORD keyState, POINT screen, DROPEFFECT allowed)
{
    HWND relay = nullptr;
    {
        platform::LockGuard guard(Table().lock);
        auto it = Table().windows.find(window);
        if (it == Table().windows.end())
            return DROPEFFECT_NONE;
        relay = it->second.relay;
    }
    DropCall call;
    call.window = window;
    call.callback = callback;
    call.data = data;
    call.keyState = keyState;
    call.point = { screen.x, screen.y };
    call.effect = allowed;
    if (!SendMessage(relay, kDropCall, 0, reinterpret_cast<LPARAM>(&call)))
        return DROPEFFECT_NONE;
    // Masking drops any effect the source does not allow: with allowed COPY, an answer of
    // COPY|MOVE yields COPY and an answer of MOVE yields NONE.
    return call.effect & allowed;
}

class FileListData final : public IDataObject {
public:
    explicit FileListData(std::vector<std::string> paths)
        : m_paths(std::move(paths))
    {
    }
    bool HasFormat(CLIPFORMAT format) const override { return format == CF_HDROP; }
    HGLOBAL CopyData(CLIPFORMAT format) const override
    {
        if (format != CF_HDROP)
            return nullptr;
        // The header, each path with its NUL, and one more NUL for the list: for "a" and "bc" that
        // is sizeof(DROPFILES) + 6 bytes, holding "a\0bc\0\0".
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& path : m_paths)
            size += path.size() + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        auto* bytes = static_cast<char*>(GlobalLock(block));
        if (!bytes) {
            GlobalFree(block);
            return nullptr;
        }
        // Zeroing writes every terminator and leaves fWide at 0, which marks the paths as narrow.
        std::memset(bytes, 0, size);
        DROPFILES header {};
        header.pFiles = sizeof(DROPFILES);
        std::memcpy(bytes, &header, sizeof(header));
        char* at = bytes + sizeof(DROPFILES);
        for (const std::string& path : m_paths) {
            // A NUL inside a path would end it early; paths cannot hold one.
            std::memcpy(at, path.data(), path.size());
            // Skips the NUL that the memset already wrote.
            at += path.size() + 1;
        }
        GlobalUnlock(block);
        return block;
    }

private:
    std::vector<std::string> m_paths;
};

class TextData final : public IDataObject {
public:
    explicit TextData(std::string text)
        : m_text(std::move(text))
    {
    }
    bool HasFormat(CLIPFORMAT format) const override { return format == CF_TEXT; }
    HGLOBAL CopyData(CLIPFORMAT format) const override
    {
        if (format != CF_TEXT)
            return nullptr;
        // One extra byte holds the terminator that c_str provides.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
        auto* bytes = static_cast<char*>(GlobalLock(block));
        if (!bytes) {
            GlobalFree(block);
            return nullptr;
        }
        std::memcpy(bytes, m_text.c_str(), m_text.size() + 1);
        GlobalUnlock(block);
        return block;
    }

private:
    std::string m_text;
};

} // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    HWND relay = RelayOfThisThread();
    if (!relay)
        return E_OUTOFMEMORY;
    platform::LockGuard guard(Table().lock);
    // Entries of destroyed windows are purged first, so a handle reused by a new window does not
    // count as already registered.
    std::erase_if(Table().windows, [](const auto& entry) { return !IsWindow(entry.first); });
    if (Table().windows.count(window))
        return DRAGDROP_E_ALREADYREGISTERED;
    Table().windows[window] = { target, relay };
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    platform::LockGuard guard(Table().lock);
    return Table().windows.erase(window) ? S_OK : DRAGDROP_E_NOTREGISTERED;
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size)
{
    if (!drop)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(drop);
    DROPFILES header {};
    std::memcpy(&header, bytes, sizeof(header));
    // Wide lists are not read: every index gives 0, the count included.
    if (header.fWide)
        return 0;
    // The list is made by this layer's data objects, which always end it
    // with an empty path.
    const char* path = bytes + header.pFiles;
    UINT count = 0;
    while (*path) {
        size_t length = std::strlen(path);
        if (count == index) {
            if (file && size > 0) {
                // With a 10-byte path and size 5, four bytes and a NUL are copied and 4 is
                // returned.
                size_t copied = std::min<size_t>(length, size - 1);
                std::memcpy(file, path, copied);
                file[copied] = '\0';
                return static_cast<UINT>(copied);
            }
            // Without a buffer, or with size 0, only the length is returned.
            return static_cast<UINT>(length);
        }
        ++count;
        path += length + 1;
    }
    // The count query never matches an index inside the loop, so it walks the whole list and
    // returns the count here.
    return index == 0xFFFFFFFF ? count : 0;
}

namespace platform::window {

std::shared_ptr<IDataObject> MakeFileListData(std::vector<std::string> paths)
{
    return std::make_shared<FileListData>(std::move(paths));
}

std::shared_ptr<IDataObject> MakeTextData(std::string gbkText)
{
    return std::make_shared<TextData>(std::move(gbkText));
}

DragSession::DragSession(std::shared_ptr<IDataObject> data, DROPEFFECT allowed)
    : m_data(std::move(data))
    , m_allowed(allowed)
{
}

DragSession::~DragSession()
{
    Leave();
}

DROPEFFECT DragSession::MoveTo(POINT screen)
{
    HWND target = RegisteredWindowAt(screen);
    SetCursorPos(screen.x, screen.y);
    // The old target gets DragLeave before the new one gets DragEnter.
    if (target != m_target)
        Leave();
    if (!target)
        return DROPEFFECT_NONE;
    // Moving over the same target is DragOver; a new one, or one just left, is DragEnter.
    Callback callback = target == m_target ? Callback::Over : Callback::Enter;
    m_target = target;
    m_lastEffect = Deliver(target, callback, m_data.get(), MK_LBUTTON, screen, m_allowed);
    return m_lastEffect;
}

DROPEFFECT DragSession::DropAt(POINT screen)
{
    // When nothing has been entered yet, or the drop point is over another window, the session
    // moves there first, so the drop target has had DragEnter.
    if (RegisteredWindowAt(screen) != m_target || !m_target)
        MoveTo(screen);
    if (m_lastEffect == DROPEFFECT_NONE) {
        Leave();
        return DROPEFFECT_NONE;
    }
    HWND target = m_target;
    // Cleared before the drop, so the destructor's Leave sends no DragLeave after Drop.
    m_target = nullptr;
    return Deliver(target, Callback::Drop, m_data.get(), 0, screen, m_allowed);
}

void DragSession::Leave()
{
    HWND target = m_target;
    m_target = nullptr;
    m_lastEffect = DROPEFFECT_NONE;
    // DragLeave passes neither data nor a point, so the call is built with null data and a zero
    // point.
    if (target)
        Deliver(target, Callback::Leave, nullptr, 0, {}, m_allowed);
}

} // namespace platform::window
