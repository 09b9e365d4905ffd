#pragma once

// The probe that the tests' build of Parthen carries: a timer on the
// program's user-interface thread reads commands that a test appends to
// "<folder>/in" ("<n> <command> <arguments>") and answers each with one
// line "<n> <answer>" appended to "<folder>/out". It reads the window as a
// user would see it and drives it through the automation API:
//
//   state              visible, window and client size, extended style,
//                      browser and close-button rectangles, the browser's
//                      address and busy flag, the foreground window
//   shot <path>        the window's pixels into a PNG
//   pixel <x> <y>      the composed pixel at a client point (hex ARGB)
//   key <vk>           one key tapped; altf4: Alt+F4
//   click <x> <y>      a left click at a client point
//   size <w> <h>       the window resized as its border would
//
// Test code only.

// Starts the probe on the calling thread (the one that runs the program).
void StartParthenProbe(const char* folder);
