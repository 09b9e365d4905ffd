/*
 * Implements window creation, destruction and the queries and updates on window records. Each
 * window is a WindowRecord looked up in WindowSystem under WindowSystemLock, usually through
 * WithWindowRecord. Calls that run window procedures (creation, destruction, text, enabling) do so
 * outside the lock, mostly through SendMessage. Parent links together with each parent's children
 * list form the child tree, and owner links tie top-level windows together. Sibling z order is
 * computed on demand by SiblingsInZOrderLocked from the topmost style, owner chains and each
 * record's zOrder value.
 */
#include "platform/window/core/Window.h"

#include "platform/base/LastError.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/internal/WindowHelpers.h"
#include "platform/window/core/internal/WindowSystem.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/display/Display.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <cstring>

using namespace platform::window;

namespace {

// One-shot per thread: the next CreateWindowEx on this thread consumes it right after the record
// is added and before WM_NCCREATE.
thread_local std::function<void(HWND)> t_creationHook;

// Copies at most size - 1 bytes and always terminates, returning the number of bytes copied:
// "Hello" with size 4 copies "Hel" and returns 3. A null buffer or a size of 0 or less writes
// nothing.
int CopyText(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return 0;
    int length = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(out, text.data(), static_cast<size_t>(length));
    out[length] = '\0';
    return length;
}

// Destroys `window`'s subtree without the bookkeeping of the outer call.
void SendDestroyMessages(HWND window)
{
    // WM_DESTROY runs depth first with the parent before its children, and children in creation
    // order.
    CallProcedure(window, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenInCreationOrder(window))
        SendDestroyMessages(child);
}

void SendNcDestroyMessages(HWND window)
{
    // WM_NCDESTROY runs children first, so a record is removed only after its whole subtree is
    // gone. The window region is detached under the lock and released after the lock is dropped.
    for (HWND child : ChildrenInCreationOrder(window))
        SendNcDestroyMessages(child);
    CallProcedure(window, WM_NCDESTROY, 0, 0);
    HRGN region = nullptr;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        if (WindowRecord* record = system.FindLocked(window)) {
            region = record->windowRegion;
            record->windowRegion = nullptr;
        }
        system.RemoveWindowLocked(window);
    }
    ReleaseWindowRegion(region);
}

} // namespace

namespace platform::window {

// Follows parent links up to a record with no parent. The result is null if the start window, or
// any parent on the way, is not found.
HWND TopLevelOfLocked(WindowSystem& system, HWND window)
{
    WindowRecord* record = system.FindLocked(window);
    while (record && record->parent) {
        window = record->parent;
        record = system.FindLocked(window);
    }
    return record ? window : nullptr;
}

std::function<void(HWND)> SetCreationHook(std::function<void(HWND)> hook)
{
    // The swap leaves the previous hook in the argument, which is returned so the caller can
    // restore it.
    std::swap(t_creationHook, hook);
    return hook;
}

void* BoundObject(HWND window)
{
    return WithWindowRecord(window, static_cast<void*>(nullptr), [](WindowRecord& record) { return record.object; });
}

void BindObject(HWND window, void* object)
{
    WithWindowRecord(window, false, [object](WindowRecord& record) {
        record.object = object;
        return true;
    });
}

std::vector<HWND> ChildrenInCreationOrder(HWND window)
{
    return WithWindowRecord(window, std::vector<HWND>(), [](WindowRecord& record) { return record.children; });
}

size_t PendingSendsForTesting(HWND window)
{
    return WithWindowRecord(window, size_t { 0 }, [](WindowRecord& record) { return record.queue->incoming.size(); });
}

} // namespace platform::window

ATOM RegisterClass(const WNDCLASS* windowClass)
{
    // A null class, a null name or an empty name fails with ERROR_INVALID_PARAMETER.
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The class is stored under its folded name with both name pointers cleared, so no caller
    // string is kept. Every successful registration returns the same value.
    auto entry = std::make_shared<WindowClass>();
    entry->name = FoldName(windowClass->lpszClassName);
    entry->info = *windowClass;
    entry->info.lpszClassName = nullptr;
    entry->info.lpszMenuName = nullptr;
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    if (!system.AddClassLocked(entry)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    return 0xC000;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* windowClass)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    std::shared_ptr<const WindowClass> entry = system.FindClassLocked(FoldName(className));
    if (!entry || !windowClass)
        return FALSE;
    *windowClass = entry->info;
    // The instance argument is ignored. The caller's own className is put back into the copy in
    // place of the cleared pointer.
    windowClass->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND window, LPSTR name, int size)
{
    return WithWindowRecord(window, 0, [&](WindowRecord& record) { return CopyText(record.windowClass->name, name, size); });
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // System classes are registered on first use, so their names resolve in the lookup below.
    EnsureSystemClasses();
    WindowSystem& system = WindowSystem::Get();
    HWND window = nullptr;
    {
        platform::LockGuard guard(WindowSystemLock());
        std::shared_ptr<const WindowClass> windowClass = system.FindClassLocked(FoldName(className));
        if (!windowClass) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (parent && !system.FindLocked(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto record = std::make_shared<WindowRecord>();
        record->windowClass = windowClass;
        // WS_VISIBLE is kept out of the stored style and applied only at the end through
        // ShowWindow, after WM_CREATE and WM_SIZE.
        record->style = style & ~WS_VISIBLE;
        record->exStyle = exStyle;
        record->text = windowName ? windowName : "";
        // CW_USEDEFAULT in x resets both x and y to 0, and CW_USEDEFAULT in width resets both
        // sizes. A negative size gives an empty rect edge.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        record->rect = { x, y, x + std::max(width, 0), y + std::max(height, 0) };
        // For a child, the menu argument is its control id. A non-child with a parent is owned by
        // that parent's top-level window.
        if (style & WS_CHILD) {
            record->parent = parent;
            record->id = reinterpret_cast<UINT_PTR>(menu);
        } else if (parent) {
            record->owner = TopLevelOfLocked(system, parent);
        }
        record->procedure = windowClass->info.lpfnWndProc;
        record->instance = instance;
        // Example with an 8-byte LONG_PTR: a cbWndExtra of 16 gives (16 + 7) / 8 + 3 = 5 slots,
        // and a negative cbWndExtra counts as 0 and gives 3.
        record->extra.resize(static_cast<size_t>(std::max(windowClass->info.cbWndExtra, 0) + 7) / sizeof(LONG_PTR) + 3);
        // The window belongs to the creating thread's queue. That queue decides where sends to it
        // are served and which thread DestroyWindow accepts.
        record->queue = system.CurrentQueueLocked();
        window = system.AddWindowLocked(record);
        if (WindowRecord* parentRecord = system.FindLocked(record->parent))
            parentRecord->children.push_back(window);
    }
    // The hook is moved out and cleared before it runs, so a window it creates itself does not run
    // it again.
    if (t_creationHook) {
        std::function<void(HWND)> hook = std::move(t_creationHook);
        t_creationHook = nullptr;
        hook(window);
    }

    CREATESTRUCT create {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A WM_NCCREATE result of 0 or a WM_CREATE result of -1 destroys the window and fails the
    // creation.
    if (!SendMessage(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindow(window);
        return nullptr;
    }
    RecalculateClientArea(window);
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // The procedure may destroy the window during creation, so validity is checked again before
    // WM_SIZE and once more at the end.
    if (!IsWindow(window))
        return nullptr;
    RECT client {};
    GetClientRect(window, &client);
    // The client width goes in the low word and the height in the high word: a 300 x 200 client
    // area gives low 300, high 200.
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    if (style & WS_VISIBLE)
        ShowWindow(window, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return IsWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    std::vector<HWND> owned;
    {
        platform::LockGuard guard(WindowSystemLock());
        WindowRecord* record = system.FindLocked(window);
        // Only the thread that owns the window's queue may destroy it.
        if (!record || record->queue != system.CurrentQueueLocked()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // destroying makes a nested call during destruction (for example from WM_DESTROY) return
        // TRUE without repeating the work.
        if (record->destroying)
            return TRUE;
        record->destroying = true;
        // Owned top-level windows are collected under the lock and destroyed first, outside it,
        // because destruction sends messages.
        for (HWND top : system.TopLevelLocked()) {
            WindowRecord* candidate = system.FindLocked(top);
            if (candidate && candidate->owner == window)
                owned.push_back(top);
        }
    }
    for (HWND child : owned)
        DestroyWindow(child);
    // The window is hidden, and its input state forgotten, before any WM_DESTROY runs.
    if (IsWindowVisible(window))
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ForgetInputState(window);
    SendDestroyMessages(window);
    SendNcDestroyMessages(window);
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure || !IsWindow(window))
        return 0;
    return procedure(window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND window, int index)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Named indexes are matched first. GWLP_HWNDPARENT gives the parent, or the owner when there
    // is no parent.
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
        return static_cast<LONG_PTR>(HandleValue(record->parent ? record->parent : record->owner));
    case GWL_STYLE:
        return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    case GWLP_ID:
        return static_cast<LONG_PTR>(record->id);
    default:
        break;
    }
    // Any other index is a byte offset into the extra slots, rounded down to a slot: with an
    // 8-byte LONG_PTR, index 12 reads slot 1. A negative or out-of-range offset gives 0.
    size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
    if (index < 0 || slot >= record->extra.size())
        return 0;
    return record->extra[slot];
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(record->procedure);
        record->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWL_STYLE:
        previous = static_cast<LONG>(record->style);
        record->style = static_cast<DWORD>(value);
        // Style changes are reported to the display while the lock is still held; no message goes
        // to the window procedure.
        CurrentDisplay()->WindowChanged(window);
        return previous;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(record->exStyle);
        record->exStyle = static_cast<DWORD>(value);
        CurrentDisplay()->WindowChanged(window);
        return previous;
    case GWLP_USERDATA:
        previous = record->userData;
        record->userData = value;
        return previous;
    case GWLP_ID:
        previous = static_cast<LONG_PTR>(record->id);
        record->id = static_cast<UINT_PTR>(value);
        return previous;
    default:
        break;
    }
    // Extra slots follow the same byte-offset rule as GetWindowLongPtr, and an out-of-range write
    // changes nothing and returns 0.
    size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
    if (index < 0 || slot >= record->extra.size())
        return 0;
    previous = record->extra[slot];
    record->extra[slot] = value;
    return previous;
}

LONG GetWindowLong(HWND window, int index)
{
    return static_cast<LONG>(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtr(window, index, value));
}

int GetWindowText(HWND window, LPSTR text, int size)
{
    // The buffer is emptied first, so a procedure that writes nothing for WM_GETTEXT leaves an
    // empty string. The count returned is whatever the procedure answers.
    if (text && size > 0)
        text[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND window)
{
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND window, LPCSTR text)
{
    return static_cast<BOOL>(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

namespace platform::window {

// These read and write the record's stored text directly, with no message sent. StoreWindowText
// then tells the display the window changed.
int CopyWindowText(HWND window, LPSTR text, int size)
{
    return WithWindowRecord(window, 0, [&](WindowRecord& record) { return CopyText(record.text, text, size); });
}

int StoredTextLength(HWND window)
{
    return WithWindowRecord(window, 0, [](WindowRecord& record) { return static_cast<int>(record.text.size()); });
}

void StoreWindowText(HWND window, LPCSTR text)
{
    WithWindowRecord(window, false, [text](WindowRecord& record) {
        record.text = text ? text : "";
        return true;
    });
    CurrentDisplay()->WindowChanged(window);
}

} // namespace platform::window

HWND GetParent(HWND window)
{
    return WithWindowRecord(window, HWND {}, [](WindowRecord& record) { return record.parent ? record.parent : record.owner; });
}

// Moves the window from its old parent's children list to the new one's; a null newParent only
// detaches it. Style and owner are left as they were, and the old parent (possibly null) is
// returned.
HWND SetParent(HWND window, HWND newParent)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    if (!record || (newParent && !system.FindLocked(newParent)))
        return nullptr;
    HWND previous = record->parent;
    if (WindowRecord* old = system.FindLocked(previous))
        std::erase(old->children, window);
    record->parent = newParent;
    if (WindowRecord* parentRecord = system.FindLocked(newParent))
        parentRecord->children.push_back(window);
    return previous;
}

HWND GetAncestor(HWND window, UINT flags)
{
    return WithWindowRecord(window, HWND {}, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) -> HWND {
        switch (flags) {
        case GA_PARENT:
            return record.parent;
        case GA_ROOT:
            return TopLevelOfLocked(system, window);
        // Climbs to the top-level window, then to its owner's top-level window, and repeats until
        // a top-level window has no owner.
        case GA_ROOTOWNER: {
            HWND root = TopLevelOfLocked(system, window);
            while (WindowRecord* top = system.FindLocked(root)) {
                if (!top->owner)
                    break;
                root = TopLevelOfLocked(system, top->owner);
            }
            return root;
        }
        default:
            return nullptr;
        }
    });
}

namespace platform::window {

namespace {

// A top-level window owned by a topmost one is topmost too, as on the
// platform.
bool TopmostLocked(WindowSystem& system, const WindowRecord& record) REQUIRES(WindowSystemLock())
{
    const WindowRecord* at = &record;
    for (int depth = 0; at && depth < 64; ++depth) {
        if (at->exStyle & WS_EX_TOPMOST)
            return true;
        // Only the owner chain of top-level windows is followed; reaching a child ends the walk.
        // The 64-step cap ends the walk on a chain of owner links that never stops.
        at = at->parent ? nullptr : system.FindLocked(at->owner);
    }
    return false;
}

// Owned top-level windows lie above their owners: each one found below
// its owner moves to just above it.
void RaiseOwnedAboveOwnersLocked(WindowSystem& system, std::vector<HWND>& tops) REQUIRES(WindowSystemLock())
{
    // Each pass moves any window whose owner sits earlier (higher) in the list to just before that
    // owner. Passes repeat until nothing moves, up to tops.size() passes. Example: with [O, W]
    // where O owns W, W is found below O and the list becomes [W, O].
    bool moved = true;
    for (std::size_t pass = 0; moved && pass < tops.size(); ++pass) {
        moved = false;
        for (std::size_t i = 0; i < tops.size(); ++i) {
            const HWND owner = system.FindLocked(tops[i])->owner;
            const auto end = tops.begin() + static_cast<std::ptrdiff_t>(i);
            const auto above = owner ? std::find(tops.begin(), end, owner) : end;
            if (above != end) {
                const HWND window = tops[i];
                tops.erase(end);
                tops.insert(above, window);
                moved = true;
            }
        }
    }
}

} // namespace

std::vector<HWND> SiblingsInZOrderLocked(WindowSystem& system, HWND parent)
{
    // A known parent gives its children list and a null parent gives the top-level windows. An
    // unknown non-null parent gives an empty list.
    std::vector<HWND> siblings;
    if (WindowRecord* parentRecord = system.FindLocked(parent))
        siblings = parentRecord->children;
    else if (!parent)
        siblings = system.TopLevelLocked();
    // Topmost windows sort first, then higher zOrder values, and the stable sort keeps list order
    // among ties. For children only their own WS_EX_TOPMOST counts, while a top-level window also
    // inherits it from its owners.
    std::stable_sort(siblings.begin(), siblings.end(), [&](HWND a, HWND b) REQUIRES(WindowSystemLock()) {
        WindowRecord* ra = system.FindLocked(a);
        WindowRecord* rb = system.FindLocked(b);
        const bool topA = parent ? (ra->exStyle & WS_EX_TOPMOST) != 0 : TopmostLocked(system, *ra);
        const bool topB = parent ? (rb->exStyle & WS_EX_TOPMOST) != 0 : TopmostLocked(system, *rb);
        if (topA != topB)
            return topA;
        return ra->zOrder > rb->zOrder;
    });
    if (!parent)
        RaiseOwnedAboveOwnersLocked(system, siblings);
    return siblings;
}

} // namespace platform::window

HWND GetWindow(HWND window, UINT command)
{
    return WithWindowRecord(window, HWND {}, [&](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) -> HWND {
        if (command == GW_OWNER)
            return record.owner;
        if (command == GW_CHILD) {
            // GW_CHILD gives the first of the window's children in z order, or null when it has
            // none.
            std::vector<HWND> children = SiblingsInZOrderLocked(system, window);
            return record.children.empty() || children.empty() ? nullptr : children.front();
        }
        // The sibling commands use the same z order as the parent's list, or the top-level list
        // for a window with no parent.
        std::vector<HWND> siblings = SiblingsInZOrderLocked(system, record.parent);
        auto at = std::find(siblings.begin(), siblings.end(), window);
        switch (command) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return at + 1 < siblings.end() ? *(at + 1) : nullptr;
        case GW_HWNDPREV:
            return at > siblings.begin() ? *(at - 1) : nullptr;
        default:
            return nullptr;
        }
    });
}

// Walks parent links only, so an owned window is not a child of its owner, and a window is not its
// own child.
BOOL IsChild(HWND parent, HWND window)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    WindowRecord* record = system.FindLocked(window);
    while (record && record->parent) {
        if (record->parent == parent)
            return TRUE;
        record = system.FindLocked(record->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    // Searches direct children in creation order, comparing ids as int, and returns the first
    // match.
    return WithWindowRecord(dialog, HWND {}, [id](WindowSystem& system, WindowRecord& record) REQUIRES(WindowSystemLock()) -> HWND {
        for (HWND child : record.children) {
            WindowRecord* childRecord = system.FindLocked(child);
            if (childRecord && static_cast<int>(childRecord->id) == id)
                return child;
        }
        return nullptr;
    });
}

int GetDlgCtrlID(HWND window)
{
    // A window with no parent reports 0 even when an id was stored for it.
    return WithWindowRecord(window, 0, [](WindowRecord& record) { return record.parent ? static_cast<int>(record.id) : 0; });
}

HWND GetDesktopWindow()
{
    // The desktop is not a window of its own; null stands for the screen.
    return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    WindowSystem& system = WindowSystem::Get();
    platform::LockGuard guard(WindowSystemLock());
    // Searches top-level windows from the top of the z order. A null className or windowName
    // matches any window; the class name is compared folded, and the window text must match
    // exactly.
    std::string folded = className ? FoldName(className) : "";
    for (HWND top : SiblingsInZOrderLocked(system, nullptr)) {
        WindowRecord* record = system.FindLocked(top);
        if (className && record->windowClass->name != folded)
            continue;
        if (windowName && record->text != windowName)
            continue;
        return top;
    }
    return nullptr;
}

namespace {

// The list is a snapshot taken under the lock, so each window is checked again before its
// callback, since an earlier callback may have destroyed it. A FALSE from the callback stops the
// walk and returns FALSE.
BOOL EnumList(std::vector<HWND> windows, WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback)
        return FALSE;
    for (HWND window : windows) {
        if (IsWindow(window) && !callback(window, lParam))
            return FALSE;
    }
    return TRUE;
}

// Depth first: each child is followed by its own descendants, with every level in z order.
void CollectDescendantsLocked(WindowSystem& system, HWND parent, std::vector<HWND>& out) REQUIRES(WindowSystemLock())
{
    for (HWND child : SiblingsInZOrderLocked(system, parent)) {
        out.push_back(child);
        CollectDescendantsLocked(system, child, out);
    }
}

} // namespace

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        windows = SiblingsInZOrderLocked(system, nullptr);
    }
    return EnumList(std::move(windows), callback, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        // An unknown parent returns FALSE without calling the callback. Callbacks run after the
        // lock is dropped, so they may create or destroy windows.
        if (!system.FindLocked(parent))
            return FALSE;
        CollectDescendantsLocked(system, parent, windows);
    }
    return EnumList(std::move(windows), callback, lParam);
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    // A window about to be disabled first ends the modes it is in (its
    // default handling releases its capture).
    if (!enable && IsWindowEnabled(window))
        SendMessage(window, WM_CANCELMODE, 0, 0);
    bool wasDisabled = false;
    {
        WindowSystem& system = WindowSystem::Get();
        platform::LockGuard guard(WindowSystemLock());
        WindowRecord* record = system.FindLocked(window);
        if (!record)
            return FALSE;
        wasDisabled = record->style & WS_DISABLED;
        // The state already matches, so the previous disabled state comes back with no WM_ENABLE.
        // For example, enabling a window that lacks WS_DISABLED returns FALSE at once.
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            record->style &= ~WS_DISABLED;
        else
            record->style |= WS_DISABLED;
    }
    if (!enable) {
        // Disabling takes the focus away from the window and from any of its descendants.
        if (GetFocus() == window || IsChild(window, GetFocus()))
            SetFocus(nullptr);
        // Neither a disabled window nor its children keep the mouse.
        HWND capture = GetCapture();
        if (capture && (capture == window || IsChild(window, capture)))
            ReleaseCapture();
    }
    // WM_ENABLE is reached only when the state actually changed, and the return value is the
    // disabled state from before the change.
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    return WithWindowRecord(window, FALSE, [](WindowRecord& record) { return record.style & WS_DISABLED ? FALSE : TRUE; });
}
