/*
 * Four threads each increment one counter 1000 times through a method that holds a LockGuard, and
 * a total of 4000 shows that no increment was lost.
 */
#include "platform/base/Lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Counter {
public:
    void Increment()
    {
        platform::LockGuard guard(m_lock);
        ++m_value;
    }
    int Value()
    {
        platform::LockGuard guard(m_lock);
        return m_value;
    }

private:
    platform::Lock m_lock;
    // GUARDED_BY marks m_value as used only under m_lock, and both methods hold a LockGuard on it
    // while they touch it.
    int m_value GUARDED_BY(m_lock) = 0;
};

TEST(Lock, GuardsACounterAcrossThreads)
{
    Counter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 1000; ++i)
                counter.Increment();
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter.Value(), 4000);
}

} // namespace
