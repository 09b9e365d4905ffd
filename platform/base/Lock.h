#pragma once

// A plain, non-recursive lock that clang's thread-safety analysis
// understands (-Wthread-safety), the condition it waits on, and the
// annotation macros that shared fields and blocking functions carry. Under
// GCC the annotations are no-ops.
//
// Never hold a `platform::Lock` across a network wait, a process wait or a
// SendMessage: the other side may need the same lock to answer.

#include <chrono>
#include <condition_variable>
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
#define RETURN_CAPABILITY(x) TRAVIK_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS TRAVIK_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace platform {

class CAPABILITY("mutex") Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void Acquire() ACQUIRE() { m_mutex.lock(); }
    void Release() RELEASE() { m_mutex.unlock(); }

private:
    friend class Condition;
    std::mutex m_mutex;
};

// Holds a `Lock` for the rest of the scope. `Release` and `Acquire` let go
// of it for a call out (a procedure, a callback) and take it back.
class SCOPED_CAPABILITY LockGuard {
public:
    explicit LockGuard(Lock& lock) ACQUIRE(lock)
        : m_lock(lock)
    {
        m_lock.Acquire();
    }
    ~LockGuard() RELEASE()
    {
        if (m_held)
            m_lock.Release();
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

    void Release() RELEASE()
    {
        m_held = false;
        m_lock.Release();
    }
    void Acquire() ACQUIRE()
    {
        m_lock.Acquire();
        m_held = true;
    }

private:
    Lock& m_lock;
    bool m_held = true;
};

// Holds two locks for the rest of the scope, taken in one order whatever
// the order of the arguments, so that two threads locking the same pair
// never deadlock; the same lock twice is taken once.
class SCOPED_CAPABILITY LockGuardPair {
public:
    LockGuardPair(Lock& a, Lock& b) ACQUIRE(a, b)
        : m_first(&a < &b ? a : b)
        , m_second(&a < &b ? b : a)
    {
        m_first.Acquire();
        if (&m_second != &m_first)
            m_second.Acquire();
    }
    ~LockGuardPair() RELEASE()
    {
        if (&m_second != &m_first)
            m_second.Release();
        m_first.Release();
    }
    LockGuardPair(const LockGuardPair&) = delete;
    LockGuardPair& operator=(const LockGuardPair&) = delete;

private:
    Lock& m_first;
    Lock& m_second;
};

// A condition variable over a `Lock`. Waits may wake without a notify, so
// callers wait in a loop over their own condition.
class Condition {
public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Wait(Lock& lock) REQUIRES(lock)
    {
        std::unique_lock held(lock.m_mutex, std::adopt_lock);
        m_condition.wait(held);
        held.release();
    }
    // False when the time ran out.
    template <typename Rep, typename Period>
    bool WaitFor(Lock& lock, std::chrono::duration<Rep, Period> timeout) REQUIRES(lock)
    {
        std::unique_lock held(lock.m_mutex, std::adopt_lock);
        std::cv_status status = m_condition.wait_for(held, timeout);
        held.release();
        return status == std::cv_status::no_timeout;
    }
    // Until `done()` holds.
    template <typename Predicate>
    void Wait(Lock& lock, Predicate done) REQUIRES(lock)
    {
        std::unique_lock held(lock.m_mutex, std::adopt_lock);
        m_condition.wait(held, done);
        held.release();
    }
    // Until `done()` holds or the time runs out; what `done()` says then.
    template <typename Rep, typename Period, typename Predicate>
    bool WaitFor(Lock& lock, std::chrono::duration<Rep, Period> timeout, Predicate done) REQUIRES(lock)
    {
        std::unique_lock held(lock.m_mutex, std::adopt_lock);
        bool result = m_condition.wait_for(held, timeout, done);
        held.release();
        return result;
    }
    void NotifyOne() { m_condition.notify_one(); }
    void NotifyAll() { m_condition.notify_all(); }

private:
    std::condition_variable m_condition;
};

} // namespace platform
