#pragma once

// Owns one reference on a COM-style interface.

#include "platform/browser/ComTypes.h"

#include <utility>

namespace platform::browser {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes a new reference on `pointer`.
    explicit ComPtr(T* pointer)
        : m_pointer(pointer)
    {
        if (m_pointer != nullptr)
            m_pointer->AddRef();
    }
    ComPtr(const ComPtr& other)
        : ComPtr(other.m_pointer)
    {
    }
    ComPtr(ComPtr&& other) noexcept
        : m_pointer(std::exchange(other.m_pointer, nullptr))
    {
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr()
    {
        if (m_pointer != nullptr)
            m_pointer->Release();
    }

    // Adopts a reference the caller already holds.
    static ComPtr Adopt(T* pointer)
    {
        ComPtr owned;
        owned.m_pointer = pointer;
        return owned;
    }

    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For out parameters: releases what it held first.
    T** out()
    {
        *this = ComPtr();
        return &m_pointer;
    }
    // Hands the reference to the caller.
    [[nodiscard]] T* release() { return std::exchange(m_pointer, nullptr); }

private:
    T* m_pointer = nullptr;
};

// The interface `U` of `object`, or empty.
template <typename U, typename T>
ComPtr<U> QueryAs(T* object, REFIID iid)
{
    ComPtr<U> result;
    if (object != nullptr)
        object->QueryInterface(iid, reinterpret_cast<void**>(result.out()));
    return result;
}

} // namespace platform::browser
