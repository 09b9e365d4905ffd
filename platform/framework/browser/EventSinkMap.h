#pragma once

// The framework's event-sink maps: one static table per window class from a
// control id and an event's DISPID to a member, chained to the base class's
// table, as message maps are. A control hosted in the window (through the
// framework's control containment) fires its events into this table.
//
//   BEGIN_EVENTSINK_MAP(CMyDialog, CDialog)
//       ON_EVENT(CMyDialog, 23000, DISPID_BEFORENAVIGATE2, &CMyDialog::OnBeforeNavigate2)
//   END_EVENTSINK_MAP()
//
// The handler's parameter types say how each argument is read, in the
// event's own order: LPDISPATCH (VT_DISPATCH), LPDISPATCH* (VT_DISPATCH by
// reference), VARIANT* (a variant by reference, or the argument itself),
// BOOL* (VT_BOOL by reference: the handler's value is written back), long
// (VT_I4) and BOOL (VT_BOOL). A call whose argument count or types do not
// match the handler is not made.

#include "platform/browser/ComTypes.h"

#include <cstddef>
#include <iterator>
#include <tuple>
#include <type_traits>

class CWnd;

namespace platform::framework {

using EventThunk = bool (*)(CWnd& target, DISPPARAMS& parameters);

struct EventEntry {
    UINT controlId = 0;
    DISPID dispid = 0;
    EventThunk thunk = nullptr;
};

struct EventSinkMap {
    const EventSinkMap* (*base)();
    const EventEntry* entries;
    size_t count;
};

// The entry of `map` or its bases for the event; null when none.
const EventEntry* FindEventEntry(const EventSinkMap* map, UINT controlId, DISPID dispid);

template <typename T>
struct EventArgument;

template <>
struct EventArgument<LPDISPATCH> {
    bool Read(VARIANT& v)
    {
        if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN)
            return false;
        value = v.pdispVal;
        return true;
    }
    LPDISPATCH Get() { return value; }
    void Finish(VARIANT&) { }
    LPDISPATCH value = nullptr;
};

template <>
struct EventArgument<LPDISPATCH*> {
    bool Read(VARIANT& v)
    {
        if (v.vt != (VT_DISPATCH | VT_BYREF) || v.ppdispVal == nullptr)
            return false;
        value = v.ppdispVal;
        return true;
    }
    LPDISPATCH* Get() { return value; }
    void Finish(VARIANT&) { }
    LPDISPATCH* value = nullptr;
};

template <>
struct EventArgument<VARIANT*> {
    bool Read(VARIANT& v)
    {
        value = v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v;
        return value != nullptr;
    }
    VARIANT* Get() { return value; }
    void Finish(VARIANT&) { }
    VARIANT* value = nullptr;
};

template <>
struct EventArgument<BOOL*> {
    bool Read(VARIANT& v)
    {
        if (v.vt != (VT_BOOL | VT_BYREF) || v.pboolVal == nullptr)
            return false;
        value = *v.pboolVal != 0;
        return true;
    }
    BOOL* Get() { return &value; }
    void Finish(VARIANT& v) { *v.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    BOOL value = FALSE;
};

template <>
struct EventArgument<long> {
    bool Read(VARIANT& v)
    {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, &v, 0, VT_I4)))
            return false;
        value = number.lVal;
        return true;
    }
    long Get() { return value; }
    void Finish(VARIANT&) { }
    long value = 0;
};

template <>
struct EventArgument<BOOL> {
    bool Read(VARIANT& v)
    {
        if (v.vt != VT_BOOL)
            return false;
        value = v.boolVal != 0;
        return true;
    }
    BOOL Get() { return value; }
    void Finish(VARIANT&) { }
    BOOL value = FALSE;
};

template <typename Member>
struct EventMemberTraits;
template <typename Class, typename... Args>
struct EventMemberTraits<void (Class::*)(Args...)> {
    using ClassType = Class;
    using Arguments = std::tuple<EventArgument<Args>...>;
    static constexpr size_t count = sizeof...(Args);
};

// Reads the arguments (the first one is the last in the array), calls the
// handler and writes back what it changed.
template <auto Handler>
bool CallEventHandler(CWnd& target, DISPPARAMS& parameters)
{
    using Traits = EventMemberTraits<decltype(Handler)>;
    if (parameters.cArgs != Traits::count)
        return false;
    typename Traits::Arguments arguments;
    bool readable = true;
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((readable = readable && std::get<I>(arguments).Read(parameters.rgvarg[Traits::count - 1 - I])), ...);
    }(std::make_index_sequence<Traits::count>());
    if (!readable)
        return false;
    auto& object = static_cast<typename Traits::ClassType&>(target);
    std::apply([&](auto&... argument) { (object.*Handler)(argument.Get()...); }, arguments);
    [&]<size_t... I>(std::index_sequence<I...>) {
        (std::get<I>(arguments).Finish(parameters.rgvarg[Traits::count - 1 - I]), ...);
    }(std::make_index_sequence<Traits::count>());
    return true;
}

} // namespace platform::framework

#define DECLARE_EVENTSINK_MAP()                                                                  \
protected:                                                                                       \
    static const ::platform::framework::EventSinkMap* GetThisEventSinkMap();             \
    const ::platform::framework::EventSinkMap* GetEventSinkMap() const override;         \
                                                                                                 \
private:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                               \
    const ::platform::framework::EventSinkMap* theClass::GetEventSinkMap() const     \
    {                                                                                          \
        return GetThisEventSinkMap();                                                          \
    }                                                                                          \
    const ::platform::framework::EventSinkMap* theClass::GetThisEventSinkMap()         \
    {                                                                                          \
        using TheBaseClass = baseClass;                                                        \
        static const ::platform::framework::EventEntry entries[] = {

// `theClass` is written as the framework's callers write it; the handler's
// class is checked by the thunk.
#define ON_EVENT(theClass, controlId, dispid, handler) \
    ::platform::framework::EventEntry { static_cast<UINT>(controlId), static_cast<DISPID>(dispid), &::platform::framework::CallEventHandler<handler> },

#define END_EVENTSINK_MAP()                                                                          \
    ::platform::framework::EventEntry {}                                                     \
    }                                                                                                \
    ;                                                                                                \
    static const ::platform::framework::EventSinkMap map { &TheBaseClass::GetThisEventSinkMap, \
        entries, std::size(entries) - 1 };                                                           \
    return &map;                                                                                     \
    }
