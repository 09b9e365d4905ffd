#include "platform/kernel/Event.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"

namespace platform {
namespace {

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool initialState)
        : m_manualReset(manualReset)
    {
        if (initialState)
            m_cell.signaled.store(1, std::memory_order_relaxed);
    }

    WaitTarget Target() override { return { &m_cell, CellScope::Process, !m_manualReset }; }
    void Set() { m_cell.Set(CellScope::Process); }
    void Reset() { m_cell.Reset(); }

private:
    SignalCell m_cell;
    const bool m_manualReset;
};

std::shared_ptr<EventObject> FindEvent(HANDLE event)
{
    auto object = FindKernelObjectOf<EventObject>(HandleValue(event));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace
} // namespace platform

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    HANDLE handle = platform::AddKernelHandle(std::make_shared<platform::EventObject>(manualReset, initialState));
    SetLastError(handle ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

BOOL SetEvent(HANDLE event)
{
    auto object = platform::FindEvent(event);
    if (!object)
        return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = platform::FindEvent(event);
    if (!object)
        return FALSE;
    object->Reset();
    return TRUE;
}
