#pragma once

// The process's kernel handle table. Every kernel object (event, mapping,
// thread, process, module, global memory block) is reached through a 32-bit
// handle value from one counter that is never reused, so a stale handle
// finds nothing and fails harmlessly. The table keeps a reference to its
// object; a call that uses an object keeps its own reference while it runs,
// so closing a handle under a running wait is safe. Thread-safe.

#include "platform/base/WinTypes.h"
#include "platform/kernel/SignalCell.h"

#include <memory>

namespace platform {

// What a wait needs of a waitable object.
struct WaitTarget {
    SignalCell* cell = nullptr;
    CellScope scope = CellScope::Process;
    // An auto-reset target gives its signal to one waiter only.
    bool autoReset = false;
};

class KernelObject {
public:
    KernelObject() = default;
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    // Waitable objects return their target; the rest an empty one.
    virtual WaitTarget Target() { return {}; }
};

// Adds `object` and returns its new handle value (0 when the table is full).
std::uint32_t AddKernelObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindKernelObject(std::uint32_t value);
// Removes the handle; returns the object so that its destructor runs after
// the table's lock is released (null for a stale handle).
std::shared_ptr<KernelObject> RemoveKernelObject(std::uint32_t value);

template <typename Object>
std::shared_ptr<Object> FindKernelObjectOf(std::uint32_t value)
{
    return std::dynamic_pointer_cast<Object>(FindKernelObject(value));
}

template <typename Handle = HANDLE>
Handle AddKernelHandle(std::shared_ptr<KernelObject> object)
{
    return HandleFromValue<Handle>(AddKernelObject(std::move(object)));
}

} // namespace platform

// Closes any kernel handle; FALSE with ERROR_INVALID_HANDLE for a stale or
// unknown one.
BOOL CloseHandle(HANDLE handle);
