#pragma once

// The framework's temporary wrappers: FromHandle of a handle that no C++
// object owns gives a wrapper that belongs to the calling thread and never
// frees the handle. A wrapper stays valid while its handle lives; wrappers
// of dead handles are dropped whenever a new one is made, and all of a
// thread's wrappers go with the thread. Internal to the framework.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace platform::framework {

// `Wrapper` has AttachTemporary(Handle) and DetachTemporary(); `alive`
// tells whether a handle still stands for an object.
template <typename Wrapper, typename Handle>
Wrapper* TemporaryWrapper(Handle handle, bool (*alive)(Handle))
{
    struct Detacher {
        void operator()(Wrapper* wrapper) const
        {
            wrapper->DetachTemporary();
            delete wrapper;
        }
    };
    thread_local std::unordered_map<std::uint32_t, std::unique_ptr<Wrapper, Detacher>> temporaries;

    const std::uint32_t key = HandleValue(handle);
    if (auto found = temporaries.find(key); found != temporaries.end())
        return found->second.get();
    for (auto it = temporaries.begin(); it != temporaries.end();)
        it = alive(HandleFromValue<Handle>(it->first)) ? std::next(it) : temporaries.erase(it);
    auto wrapper = std::unique_ptr<Wrapper, Detacher>(new Wrapper);
    wrapper->AttachTemporary(handle);
    return temporaries.emplace(key, std::move(wrapper)).first->second.get();
}

} // namespace platform::framework
