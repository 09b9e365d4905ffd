/*
 * Holds the process's single handle table: a lazily allocated, never-freed HandleTable that maps
 * handle values to shared KernelObject references under a lock, with free functions that forward
 * to it. Values come from a counter that only grows, so a closed value is never handed out again.
 * CloseHandle only drops the table's reference, and the object lives on while any other holder
 * keeps one.
 */
#include "platform/kernel/KernelObject.h"

#include "platform/base/LastError.h"
#include "platform/base/Lock.h"

#include <unordered_map>

namespace platform {
namespace {

class HandleTable {
public:
    std::uint32_t Add(std::shared_ptr<KernelObject> object)
    {
        LockGuard guard(m_lock);
        // Multiples of four, as the platform's are; the last values are left
        // out so that no handle ever equals INVALID_HANDLE_VALUE.
        if (m_next >= 0xFFFFFF00u)
            return 0;
        std::uint32_t value = m_next;
        m_next += 4;
        m_objects.emplace(value, std::move(object));
        return value;
    }

    std::shared_ptr<KernelObject> Find(std::uint32_t value)
    {
        LockGuard guard(m_lock);
        auto found = m_objects.find(value);
        return found == m_objects.end() ? nullptr : found->second;
    }

    std::shared_ptr<KernelObject> Remove(std::uint32_t value)
    {
        LockGuard guard(m_lock);
        auto found = m_objects.find(value);
        if (found == m_objects.end())
            return nullptr;
        std::shared_ptr<KernelObject> object = std::move(found->second);
        m_objects.erase(found);
        return object;
    }

private:
    Lock m_lock;
    std::uint32_t m_next GUARDED_BY(m_lock) = 0x1000;
    std::unordered_map<std::uint32_t, std::shared_ptr<KernelObject>> m_objects GUARDED_BY(m_lock);
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

std::uint32_t AddKernelObject(std::shared_ptr<KernelObject> object)
{
    return Table().Add(std::move(object));
}

std::shared_ptr<KernelObject> FindKernelObject(std::uint32_t value)
{
    return Table().Find(value);
}

std::shared_ptr<KernelObject> RemoveKernelObject(std::uint32_t value)
{
    return Table().Remove(value);
}

} // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<platform::KernelObject> object = platform::RemoveKernelObject(HandleValue(handle));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The removed reference goes out of scope here, outside the table's lock; the object is
    // destroyed at this point only if no other holder remains.
    return TRUE;
}
