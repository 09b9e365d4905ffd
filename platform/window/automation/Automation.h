#pragma once

// Driving the headless display from tests and the demo: input injected at
// screen points, window search, control clicks, pumping, and screenshots.
//
// Injected input is queued for the thread that owns the window under the
// point (or the capture window, or for keys the active window) and routed
// when that thread reads its queue, exactly like hardware input: pump that
// thread (PumpUntilIdle on it, or its own loop) for the input to arrive.
// All calls are safe on any thread.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform::window::automation {

enum class Button { Left, Right };

// False when no window would take the input.
bool MoveMouse(POINT screen);
bool PressMouse(POINT screen, Button button = Button::Left);
bool ReleaseMouse(POINT screen, Button button = Button::Left);
// Move, press and release at one point.
bool Click(POINT screen, Button button = Button::Left);
bool DoubleClick(POINT screen);
// `delta` in WHEEL_DELTA steps (positive: away from the user).
bool TurnWheel(POINT screen, int delta);
bool PressKey(UINT virtualKey);
bool ReleaseKey(UINT virtualKey);
// Down and up.
bool TapKey(UINT virtualKey);
// GBK text, one key press per character (VK_PACKET).
bool TypeText(const std::string& gbkText);

// Runs the calling thread's queue (sends, posted messages, input, paint,
// due timers) until nothing is left; returns the messages dispatched.
int PumpUntilIdle();

// The first window (depth first, top-level windows in z-order) whose class
// (ASCII case ignored), text and control id match; empty class or text and
// id -1 match anything. `within` limits the search to one window's
// descendants.
HWND FindWindowMatching(const std::string& className, const std::string& text, int id = -1, HWND within = nullptr);

// Sends BM_CLICK to a control on whatever thread owns it.
bool ClickControl(HWND control);

// The centre of a window in screen coordinates.
POINT CentreOf(HWND window);

enum class ShotStatus { Ok, NoWindow, CannotWrite };
// A top-level window's composed pixels (its surface), or the whole virtual
// screen with every visible top-level window in z-order, shaped by window
// regions, over an opaque background.
[[nodiscard]] ShotStatus WriteWindowPng(HWND window, const std::string& path);
[[nodiscard]] ShotStatus WriteScreenPng(const std::string& path);
// The part `area` (screen coordinates) of that screen, as a user would see
// it around a window: its region's corners show what lies behind.
[[nodiscard]] ShotStatus WriteScreenAreaPng(const RECT& area, const std::string& path);
// The screen's colour where no window is.
constexpr std::uint32_t kScreenBackground = 0xFF3A6EA5;
// The composed pixel (0xAARRGGBB, premultiplied) of a window at client
// coordinates; 0 for a dead window or a point outside.
std::uint32_t PixelAt(HWND window, POINT client);

} // namespace platform::window::automation
