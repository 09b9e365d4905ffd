#pragma once

// The per-window state of a standard control, kept behind the first extra
// slot of its window (the class reserves it). Only the owner thread runs a
// control's procedure, so the state needs no lock. Internal.

#include "platform/window/core/Window.h"

namespace platform::window {

constexpr int kControlStateBytes = sizeof(void*);

// The control's state, made on its first message and freed with
// WM_NCDESTROY (pass every message through here first).
template <typename State>
State& ControlStateOf(HWND control)
{
    auto* state = reinterpret_cast<State*>(GetWindowLongPtr(control, 0));
    if (!state) {
        state = new State;
        SetWindowLongPtr(control, 0, reinterpret_cast<LONG_PTR>(state));
    }
    return *state;
}

template <typename State>
void ReleaseControlState(HWND control)
{
    delete reinterpret_cast<State*>(SetWindowLongPtr(control, 0, 0));
}

} // namespace platform::window
