#pragma once

// Dialog templates in memory: what a module's resource manifest compiles
// into and what the dialog manager builds dialogs from. Sizes and positions
// are dialog units; texts and the font face are GBK bytes.
//
// Dialog units convert to pixels with fixed base units per template font
// (never measured from an installed font), so a layout is the same on every
// machine: see `DialogBaseUnits`.

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

namespace platform::window {

struct DialogItemTemplate {
    // A registered window class: "Button", "Static", "Edit",
    // "msctls_progress32", "SysTreeView32", a rich edit or browser class.
    std::string className;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::string caption;
    // Used when `style` has DS_SETFONT.
    std::string fontFace;
    int fontPointSize = 0;
    // In creation order, which is also tab and group order.
    std::vector<DialogItemTemplate> items;
};

struct BaseUnits {
    int x = 0;
    int y = 0;
};

// The base units of a template: for DS_SETFONT round(points * 2 / 3) by
// round(points * 4 / 3) at 96 DPI ("宋体" 9 gives 6 x 12, 11 gives 7 x 15),
// else the system font's 8 x 16.
BaseUnits DialogBaseUnits(const DialogTemplate& dialogTemplate);

// Where resources come from: returns the template `id` of `module`, or null.
// The resource layer installs it; with none installed every lookup is null.
using DialogTemplateSource = const DialogTemplate* (*)(HINSTANCE module, UINT id);
void SetDialogTemplateSource(DialogTemplateSource source);
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);

} // namespace platform::window
