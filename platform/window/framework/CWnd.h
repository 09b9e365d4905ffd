/*
 * Declares the framework's non-copyable window object, which keeps its HWND in m_hWnd, null until
 * set, and converts to it.
 */
#pragma once

// The framework's window object.

#include "platform/base/WinTypes.h"

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    HWND m_hWnd = nullptr;
};
