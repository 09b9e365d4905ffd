/*
 * Binds each window object to its window and routes every message of a bound window through
 * FrameworkProcedure. That procedure sets the object's module state, records the message in a
 * thread-local MSG and calls the virtual WindowProc. OnWndMsg first offers WM_COMMAND and
 * WM_NOTIFY to the sending control's own object, through OnChildNotify and its kReflectBase
 * entries, and then to this window's command and notify entries. Other messages go through the
 * message map, and whatever stays unhandled reaches the saved super procedure or DefWindowProc.
 * CreateEx binds and subclasses a window through a creation hook before its first message. On
 * WM_NCDESTROY the object is unbound and PostNcDestroy runs.
 */
#include "platform/framework/core/CWnd.h"

#include "platform/base/DebugOutput.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "platform/framework/core/CFrameWnd.h"
#include "platform/framework/core/FrameworkWindows.h"
#include "platform/framework/core/internal/TemporaryObjects.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"

#include <exception>
#include <mutex>

using namespace platform::framework;

namespace {

// The class CreateEx uses when given a null class name.
constexpr const char* kDefaultClass = "AfxWnd";

// The framework's classes: the default window class and the frame-window
// class, alike but for their names.
void RegisterFrameworkClasses()
{
    static std::once_flag once;
    // The classes are registered at most once per process, on the first CreateEx, whichever thread
    // reaches it.
    std::call_once(once, [] {
        for (LPCSTR name : { kDefaultClass, AFX_WNDFRAMEORVIEW }) {
            WNDCLASS windowClass {};
            windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
            // The creation hook swaps this for FrameworkProcedure, and DefWindowProc then becomes
            // the object's super procedure.
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
            windowClass.lpszClassName = name;
            RegisterClass(&windowClass);
        }
    });
}

// A wrapper that neither binds nor destroys the window it stands for.
struct TemporaryWnd final : CWnd {
    // Sets m_hWnd without BindObject, so FromHandlePermanent never finds this wrapper.
    void AttachTemporary(HWND window) { m_hWnd = window; }
    void DetachTemporary() { m_hWnd = nullptr; }
};

bool WindowAlive(HWND window)
{
    return IsWindow(window) != FALSE;
}

// The message the framework procedure is handling on this thread.
thread_local MSG t_currentMessage {};

} // namespace

// The root of every map, so it has no base.
const MessageMap* CWnd::GetThisMessageMap()
{
    using ThisClass = CWnd;
    // The root map catches WM_DRAWITEM and WM_CTLCOLOR, so every framework window hands them on to
    // the control's own object (see OnDrawItem and OnCtlColor).
    static const MessageEntry entries[] = { ON_WM_DRAWITEM() ON_WM_CTLCOLOR() };
    // A null base ends the chain of maps.
    static const MessageMap map { nullptr, entries, std::size(entries) };
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The root of every event-sink map: no events, no base.
const EventSinkMap* CWnd::GetThisEventSinkMap()
{
    static const EventSinkMap map { nullptr, nullptr, 0 };
    return &map;
}

const EventSinkMap* CWnd::GetEventSinkMap() const
{
    return GetThisEventSinkMap();
}

COleControlSite* CWnd::CreateControlSite(COleControlContainer*)
{
    return nullptr;
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd == nullptr)
        return;
    // Only the bound object destroys the window. A wrapper that is not bound, such as a temporary,
    // leaves the window alone. After a successful DestroyWindow, WM_NCDESTROY unbinds the object.
    HWND window = m_hWnd;
    // Another thread cannot destroy the window; it gets its own procedure
    // back instead.
    if (FromHandlePermanent(window) == this && !::DestroyWindow(window))
        UnsubclassWindow();
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (window == nullptr)
        return nullptr;
    // A bound object wins. A live unbound handle gets a TemporaryWnd that neither binds nor
    // destroys the window.
    if (CWnd* bound = FromHandlePermanent(window))
        return bound;
    return TemporaryWrapper<TemporaryWnd>(window, &WindowAlive);
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return window != nullptr ? static_cast<CWnd*>(platform::window::BoundObject(window)) : nullptr;
}

void CWnd::Bind(HWND window)
{
    // The module state recorded here is restored by FrameworkProcedure around each message.
    m_hWnd = window;
    m_moduleState = platform::resources::CurrentModuleState();
    platform::window::BindObject(window, this);
    RegisterFrameworkWindow(window, m_moduleState);
    InstallPreTranslateFilter();
}

void CWnd::Unbind()
{
    if (m_hWnd == nullptr)
        return;
    // The binding is cleared only when it is this object's, so a stale wrapper cannot remove
    // another object's binding.
    if (FromHandlePermanent(m_hWnd) == this)
        platform::window::BindObject(m_hWnd, nullptr);
    UnregisterFrameworkWindow(m_hWnd);
    m_hWnd = nullptr;
}

BOOL CWnd::Attach(HWND window)
{
    // Refuses a null or dead handle, an object that already holds a window, and a window already
    // bound elsewhere. This keeps one object per window.
    if (window == nullptr || m_hWnd != nullptr || !IsWindow(window) || FromHandlePermanent(window) != nullptr)
        return FALSE;
    Bind(window);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    Unbind();
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // Attach comes first, so FrameworkProcedure finds the object as soon as it is installed.
    // PreSubclassWindow runs before the procedure swap.
    if (!Attach(window))
        return FALSE;
    PreSubclassWindow();
    // The procedure being replaced is kept, and DefWindowProc forwards unhandled messages to it.
    m_superProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::FrameworkProcedure)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // A missing child gives GetDlgItem a null handle, which Attach refuses, so the result is
    // FALSE.
    return parent != nullptr && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The old procedure is put back before unbinding, so the window stops calling
    // FrameworkProcedure.
    if (m_superProcedure != nullptr)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProcedure));
    m_superProcedure = nullptr;
    return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, UINT_PTR idOrMenu, LPVOID param)
{
    // An object that already holds a window cannot create another one.
    if (m_hWnd != nullptr)
        return FALSE;
    // The previous hook is saved and restored, so a window created inside another's creation binds
    // to its own object and the outer one still binds after.
    std::function<void(HWND)> previous = platform::window::SetCreationHook([this](HWND window) {
        // Bound before the window's first message, so that WM_NCCREATE and
        // WM_CREATE already reach the object.
        SubclassWindow(window);
    });
    RegisterFrameworkClasses();
    HWND window = ::CreateWindowEx(exStyle, className != nullptr ? className : kDefaultClass, windowName, style, x, y,
        width, height, parent, reinterpret_cast<HMENU>(idOrMenu), nullptr, param);
    platform::window::SetCreationHook(std::move(previous));
    // Success also requires the hook to have bound this very window to this object.
    return window != nullptr && m_hWnd == window;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
    UINT id, LPVOID param)
{
    // The rectangle is turned into position and size: (10,20,110,70) gives x 10, y 20, width 100,
    // height 50.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::DestroyWindow()
{
    // Unbinding and PostNcDestroy follow from WM_NCDESTROY in FrameworkProcedure.
    return m_hWnd != nullptr && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::FrameworkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = FromHandlePermanent(window);
    // A window whose object was already unbound, but whose procedure is still this one, gets plain
    // default handling.
    if (object == nullptr)
        return ::DefWindowProc(window, message, wParam, lParam);
    platform::resources::ModuleStateScope scope(object->m_moduleState);
    // Saved and restored, so a message sent during handling does not leave the outer handler's
    // Default or GetCurrentMessage seeing the inner message.
    const MSG saved = t_currentMessage;
    t_currentMessage = { window, message, wParam, lParam, 0, {} };
    LRESULT result = 0;
    // Exceptions are caught so that none leaves the window procedure. The message then answers 0.
    try {
        result = object->WindowProc(message, wParam, lParam);
    } catch (const std::exception& error) {
        DebugPrintf("window procedure: message 0x%X ended by an exception: %s\n", message, error.what());
    } catch (...) {
        DebugPrintf("window procedure: message 0x%X ended by an exception\n", message);
    }
    // PostNcDestroy runs only if the object is still bound. Unbinding comes first because
    // PostNcDestroy may delete the object, and the object is not touched after it.
    if (message == WM_NCDESTROY && FromHandlePermanent(window) == object) {
        object->Unbind();
        object->m_superProcedure = nullptr;
        object->PostNcDestroy();
    }
    t_currentMessage = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A handled WM_COMMAND answers 0. An unhandled one goes to the default procedure.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        *result = notifyResult;
        return TRUE;
    }
    // Messages other than WM_COMMAND and WM_NOTIFY go through this window's message map.
    const MessageEntry* entry = FindMessageEntry(GetMessageMap(), message);
    if (entry == nullptr)
        return FALSE;
    *result = entry->thunk(*this, message, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    // The control's own object sees the command first. Menu and accelerator commands carry no
    // control handle, so they skip this step. The child != this test keeps a window from
    // reflecting to itself.
    if (CWnd* child = FromHandlePermanent(control); child != nullptr && child != this) {
        if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    // wParam 0x00010005 gives id 5 and notification code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnCmdMsg(UINT id, int code)
{
    const MessageEntry* entry = FindControlEntry(GetMessageMap(), EntryKind::Command, static_cast<UINT>(code), id);
    if (entry == nullptr)
        return FALSE;
    entry->thunk(*this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // A null header is left unhandled.
    if (header == nullptr)
        return FALSE;
    if (CWnd* child = FromHandlePermanent(header->hwndFrom); child != nullptr && child != this) {
        if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
            return TRUE;
    }
    const MessageEntry* entry
        = FindControlEntry(GetMessageMap(), EntryKind::Notify, header->code, static_cast<UINT>(header->idFrom));
    if (entry == nullptr)
        return FALSE;
    *result = entry->thunk(*this, WM_NOTIFY, static_cast<WPARAM>(header->idFrom), lParam);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The child looks in its own map under kReflectBase plus the message. WM_COMMAND is keyed by
    // the notification code in HIWORD(wParam), WM_NOTIFY by the header's code, and every other
    // message by the message alone.
    const MessageEntry* entry = nullptr;
    LRESULT answer = 0;
    if (message == WM_COMMAND) {
        entry = FindControlEntry(GetMessageMap(), EntryKind::ReflectedCommand, HIWORD(wParam), 0);
        if (entry != nullptr)
            answer = entry->thunk(*this, kReflectBase + message, wParam, lParam);
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        entry = FindControlEntry(GetMessageMap(), EntryKind::ReflectedNotify, header->code, 0);
        if (entry != nullptr)
            answer = entry->thunk(*this, kReflectBase + message, wParam, lParam);
    } else {
        entry = FindMessageEntry(GetMessageMap(), kReflectBase + message);
        if (entry != nullptr)
            answer = entry->thunk(*this, kReflectBase + message, wParam, lParam);
    }
    if (entry == nullptr)
        return FALSE;
    // Callers passing a null result, such as WM_COMMAND and WM_DRAWITEM, drop the handler's
    // answer.
    if (result != nullptr)
        *result = answer;
    return TRUE;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem)
{
    // The handler's own arguments lack the raw wParam and lParam, so they are read back from the
    // current message to reflect the original WM_DRAWITEM.
    CWnd* child = drawItem != nullptr ? FromHandlePermanent(drawItem->hwndItem) : nullptr;
    const MSG& message = t_currentMessage;
    if (child != nullptr && child->OnChildNotify(WM_DRAWITEM, message.wParam, message.lParam, nullptr))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT)
{
    const MSG& message = t_currentMessage;
    CWnd* child = window != nullptr ? FromHandlePermanent(window->m_hWnd) : nullptr;
    LRESULT brush = 0;
    // The child's brush is used only when its object handled the reflected message; otherwise the
    // default procedure answers.
    if (child != nullptr && child != this && child->OnChildNotify(message.message, message.wParam, message.lParam, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

const MSG* CWnd::GetCurrentMessage()
{
    return &t_currentMessage;
}

LRESULT CWnd::Default()
{
    // Only meaningful during a dispatch, since it replays the message FrameworkProcedure is
    // handling on this thread.
    const MSG& message = t_currentMessage;
    return DefWindowProc(message.message, message.wParam, message.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window passes the message to the procedure it had before.
    if (m_superProcedure != nullptr)
        return ::CallWindowProc(m_superProcedure, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

void CWnd::PreSubclassWindow() {}

// The base class keeps the object after its window is gone; CFrameWnd deletes itself here instead.
void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // The base class filters no messages.
    return FALSE;
}
