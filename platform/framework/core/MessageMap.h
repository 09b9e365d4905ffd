#pragma once

// The framework's message maps: one static table per class from a message
// (or a command or notification and control id) to a member, chained to
// the base class's table. Lookup walks the most derived table first, so a
// class overrides its base's entry by listing the same message.
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_WM_PAINT()
//       ON_WM_LBUTTONDOWN()
//       ON_BN_CLICKED(IDC_GO, &CMyDialog::OnGo)
//       ON_REGISTERED_MESSAGE(s_cancelChecked, &CMyDialog::OnCancelChecked)
//   END_MESSAGE_MAP()
//
// Each entry maker takes the handler as a member pointer and checks its
// signature at compile time (OnPaint must be `void()`, OnLButtonDown
// `void(UINT, CPoint)` and so on); the table holds one small function per
// entry that unpacks wParam and lParam for it. The ON_WM_* entries name the
// conventional handler of the class (OnPaint for WM_PAINT), which may be
// inherited. A matched entry handles the message; the handler calls
// Default() when it wants the window's default processing too.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

class CWnd;

namespace platform::framework {

// Reflected messages arrive at the child control as this base plus the
// message its parent received.
constexpr UINT kReflectBase = 0xBC00;

enum class EntryKind {
    None,
    // `message` up to `lastMessage`.
    Message,
    // The number held by `registered` (0 matches nothing).
    Registered,
    // WM_COMMAND with `code` from a control (or menu) id in [firstId, lastId].
    Command,
    // WM_NOTIFY with `code` from an id in [firstId, lastId].
    Notify,
    // WM_COMMAND or WM_NOTIFY that the parent reflects back to the control.
    ReflectedCommand,
    ReflectedNotify,
};

using HandlerThunk = LRESULT (*)(CWnd& target, UINT message, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
    EntryKind kind = EntryKind::None;
    UINT message = 0;
    UINT lastMessage = 0;
    const UINT* registered = nullptr;
    UINT code = 0;
    UINT firstId = 0;
    UINT lastId = 0;
    HandlerThunk thunk = nullptr;
};

struct MessageMap {
    const MessageMap* (*base)();
    const MessageEntry* entries;
    size_t count;
};

// The entry of `map` or its bases that takes `message`; null when none.
const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message);
// The command, notification or reflected entry for a control.
const MessageEntry* FindControlEntry(const MessageMap* map, EntryKind kind, UINT code, UINT id);

template <typename Member>
struct MemberTraits;
template <typename Class, typename Result, typename... Args>
struct MemberTraits<Result (Class::*)(Args...)> {
    using ClassType = Class;
    using Signature = Result(Args...);
};

template <auto Handler, typename Signature>
concept HandlerWithSignature = std::is_same_v<typename MemberTraits<decltype(Handler)>::Signature, Signature>;

template <auto Handler>
auto& TargetOf(CWnd& window)
{
    return static_cast<typename MemberTraits<decltype(Handler)>::ClassType&>(window);
}

constexpr MessageEntry MessageRangeEntry(UINT first, UINT last, HandlerThunk thunk)
{
    return { EntryKind::Message, first, last, nullptr, 0, 0, 0, thunk };
}
constexpr MessageEntry MessageEntryFor(UINT message, HandlerThunk thunk)
{
    return MessageRangeEntry(message, message, thunk);
}
constexpr MessageEntry RegisteredEntry(const UINT* registered, HandlerThunk thunk)
{
    return { EntryKind::Registered, 0, 0, registered, 0, 0, 0, thunk };
}
constexpr MessageEntry ControlEntry(EntryKind kind, UINT code, UINT firstId, UINT lastId, HandlerThunk thunk)
{
    return { kind, 0, 0, nullptr, code, firstId, lastId, thunk };
}

} // namespace platform::framework

#define DECLARE_MESSAGE_MAP()                                                        \
protected:                                                                           \
    static const ::platform::framework::MessageMap* GetThisMessageMap();     \
    const ::platform::framework::MessageMap* GetMessageMap() const override; \
                                                                                     \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const ::platform::framework::MessageMap* theClass::GetMessageMap() const  \
    {                                                                                   \
        return GetThisMessageMap();                                                     \
    }                                                                                   \
    const ::platform::framework::MessageMap* theClass::GetThisMessageMap()      \
    {                                                                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        using TheBaseClass = baseClass;                                                 \
        static const ::platform::framework::MessageEntry entries[] = {

#define END_MESSAGE_MAP()                                                                      \
    ::platform::framework::MessageEntry {}                                             \
    }                                                                                          \
    ;                                                                                          \
    static const ::platform::framework::MessageMap map { &TheBaseClass::GetThisMessageMap, \
        entries, std::size(entries) - 1 };                                                     \
    return &map;                                                                               \
    }

