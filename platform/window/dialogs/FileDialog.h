#pragma once

// The file-open dialog. Each dialog answers, in this order:
// - with the next answer that automation scripted (a path, or a cancel),
//   showing nothing;
// - else, while a display shows our windows to a user (the X11 presenter),
//   with what the user chooses on the desktop's file chooser (zenity): the
//   title, initial folder and filters are shown, the owner is disabled and
//   the calling thread serves its messages until the chooser closes, as in
//   a modal dialog;
// - else (headless, nobody to browse) with a cancel.
// The request is recorded for tests either way. Thread-safe.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of NUL-ended texts (name, pattern), ended by an empty one.
    LPCSTR lpstrFilter;
    DWORD nFilterIndex;
    // In: the initial file name; out: the chosen path (GBK).
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Out: offsets of the file name and of its extension in the path.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
};
using OPENFILENAMEA = OPENFILENAME;
using LPOPENFILENAME = OPENFILENAME*;

// TRUE with the chosen path (GBK, the system's path form) in lpstrFile;
// FALSE for a cancel, when nothing was scripted headless, when the chooser
// cannot be started or fails, when the chosen name has characters GBK
// lacks, or when the path does not fit in nMaxFile (the debug channel says
// why, but for a cancel).
BOOL GetOpenFileName(LPOPENFILENAME request);
#define GetOpenFileNameA GetOpenFileName

namespace platform::window {

// Queues the answer of the next file-open dialog: a GBK path, or nothing
// for a cancel.
void ScriptFileDialogAnswer(std::optional<std::string> gbkPath);
// Drops every answer not yet taken.
void ClearFileDialogAnswers();

// What the last dialog was asked; `filter` has its NULs shown as "|".
struct FileDialogRequest {
    HWND owner = nullptr;
    std::string filter;
    std::string title;
    std::string initialFolder;
};
std::optional<FileDialogRequest> LastFileDialogRequest();

} // namespace platform::window
