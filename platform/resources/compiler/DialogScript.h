#pragma once

// The readable form of a dialog template, as modules write them next to
// their resource manifest. One statement per line; `//` starts a comment;
// texts are double-quoted UTF-8 with \" \\ \n and \t escapes and are stored
// as GBK. Sizes and positions are dialog units.
//
//     DIALOGEX 0, 0, 167, 77
//     STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
//     EXSTYLE 0
//     CAPTION "选择下载线路"
//     FONT 9, "宋体"
//     BEGIN
//         AUTORADIOBUTTON "线路一", 12015, 14, 14, 60, 10, WS_GROUP
//         DEFPUSHBUTTON "确定", IDOK, 14, 56, 42, 14
//         LTEXT "说明", -1, 80, 14, 70, 8
//         CONTROL "", 12022, "msctls_progress32", NOT WS_VISIBLE | WS_BORDER, 13, 49, 80, 14
//     END
//
// DIALOGEX comes first; STYLE, EXSTYLE, CAPTION and FONT follow in any
// order, each at most once; FONT adds DS_SETFONT, and DS_SETFONT without
// FONT is an error. Items, in creation (tab and group) order:
//
//     PUSHBUTTON | DEFPUSHBUTTON | AUTOCHECKBOX | AUTORADIOBUTTON | LTEXT
//                 text, id, x, y, cx, cy [, style [, exstyle]]
//     ICON        icon, id, x, y, cx, cy [, style [, exstyle]]
//     EDITTEXT    id, x, y, cx, cy [, style [, exstyle]]
//     CONTROL     text, id, "class", style, x, y, cx, cy [, exstyle]
//
// An item's style starts from its kind's bits (every item WS_CHILD |
// WS_VISIBLE; buttons WS_TABSTOP; LTEXT SS_LEFT | WS_GROUP; ICON SS_ICON;
// EDITTEXT ES_LEFT | WS_BORDER | WS_TABSTOP); each `|` term adds bits and a
// `NOT` term clears them, left to right. Terms are numbers (decimal or 0x
// hex) or style names (StyleNames.h). Ids are -1 to 65535, IDOK or
// IDCANCEL. An icon is a resource number (stored as "#<number>", the text
// form of an integer resource name) or a quoted name.

#include "platform/window/dialogs/DialogTemplate.h"

#include <string>
#include <string_view>

namespace platform::resources::compiler {

struct DialogScript {
    // The 1-based line of the first error, 0 when there is none.
    int line = 0;
    std::string error;
    platform::window::DialogTemplate dialog;
    explicit operator bool() const { return error.empty(); }
};

// Parses a whole template text; stops at the first error.
[[nodiscard]] DialogScript ParseDialogScript(std::string_view text);

} // namespace platform::resources::compiler
