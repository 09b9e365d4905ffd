#pragma once

// A plain, non-recursive lock that clang's thread-safety analysis
// understands (-Wthread-safety), with the annotation macros that shared
// fields and blocking functions carry. Under GCC the annotations are no-ops.
//
// Never hold a `platform::Lock` across a network wait, a process wait or a
// SendMessage: the other side may need the same lock to answer.

#include <mutex>

#if defined(__clang__)
#define TRAVIK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TRAVIK_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) TRAVIK_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY TRAVIK_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) TRAVIK_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) TRAVIK_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRE(...) TRAVIK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TRAVIK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define REQUIRES(...) TRAVIK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) TRAVIK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace platform {

class CAPABILITY("mutex") Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void Acquire() ACQUIRE() { m_mutex.lock(); }
    void Release() RELEASE() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Holds a `Lock` for the rest of the scope.
class SCOPED_CAPABILITY LockGuard {
public:
    explicit LockGuard(Lock& lock) ACQUIRE(lock)
        : m_lock(lock)
    {
        m_lock.Acquire();
    }
    ~LockGuard() RELEASE() { m_lock.Release(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Lock& m_lock;
};

} // namespace platform
