#pragma once

// The clipboard: one process-wide store of global memory blocks by format.
//
// One thread at a time has it open (for a window or none); the others' opens
// fail until it is closed, which is how a clipboard held elsewhere looks.
// Emptying, setting and reading need it open on the calling thread. A block
// handed over with SetClipboardData belongs to the clipboard, which frees it
// when it is replaced or emptied; GetClipboardData's block stays the
// clipboard's. Thread-safe.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_HDROP = 15;

// False when another thread has it open.
BOOL OpenClipboard(HWND owner);
// False when the calling thread does not have it open.
BOOL CloseClipboard();
// Frees every block; false when not open on this thread.
BOOL EmptyClipboard();
// The block, now the clipboard's; null when not open on this thread or for a
// null or unknown block (which then stays the caller's).
HANDLE SetClipboardData(UINT format, HANDLE data);
// Null when not open on this thread or when nothing of the format is held.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace platform::window {

// The CF_TEXT bytes held now (up to the first NUL), whoever has the
// clipboard open; none when it holds no text. For a presenter that hands
// the text to other programs.
std::optional<std::string> ClipboardText();

} // namespace platform::window
