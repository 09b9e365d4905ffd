/*
 * Walks the button's dialog group forward with GetNextDlgGroupItem, posting to each control it
 * meets once.
 */
#include "skin/controls/RadioGroup.h"

#include "platform/window/core/Window.h"
#include "platform/window/dialogs/Dialog.h"

#include <unordered_set>

int PostToOtherGroupControls(HWND button, UINT message)
{
    HWND parent = GetParent(button);
    if (!parent)
        return 0;
    std::unordered_set<HWND> met { button };
    int posted = 0;
    HWND control = GetNextDlgGroupItem(parent, button, FALSE);
    // insert fails on a repeat, and the set starts with `button`, so reaching it again also ends
    // the walk.
    while (control && met.insert(control).second) {
        PostMessage(control, message, 0, 0);
        ++posted;
        control = GetNextDlgGroupItem(parent, control, FALSE);
    }
    return posted;
}
