#pragma once

// A window class for tests whose procedure runs a per-window handler and
// records every message it saw.

#include "platform/window/core/Window.h"

#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool& handled)>;

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The class name of the test windows (CS_DBLCLKS, no background brush).
const char* TestClass();

// A window of the test class on the calling thread.
HWND MakeWindow(DWORD style, RECT rect, HWND parent = nullptr, int id = 0, Handler handler = nullptr);
void SetHandler(HWND window, Handler handler);

// Messages seen by `window` (all when null), in order, thread-safe.
std::vector<Seen> SeenBy(HWND window, UINT message = 0);
void ClearSeen();

// Runs the calling thread's queue until nothing is left (no wait).
void Pump();

} // namespace testsupport
