/*
 * Registers the dialog class "#32770" and each control class of the window system once per
 * process. The classes come from one table of name, procedure, class style, extra window bytes and
 * cursor. std::call_once makes concurrent first callers wait for the single registration.
 * InitCommonControlsEx goes through the same function, so either entry point registers every
 * class.
 */
#include "platform/window/controls/Controls.h"

#include "platform/window/controls/CommonControls.h"
#include "platform/window/controls/EditControl.h"
#include "platform/window/controls/internal/ControlState.h"
#include "platform/window/core/Window.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/input/Input.h"

#include <mutex>

namespace platform::window {

// Each control's window procedure comes from that control's own file, as a function that returns
// it.
WNDPROC ButtonProcedure();
WNDPROC StaticProcedure();
WNDPROC EditProcedure();
WNDPROC TextBoxProcedure();
WNDPROC ProgressProcedure();
WNDPROC TreeViewProcedure();
WNDPROC ToolTipProcedure();

void EnsureSystemClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            const char* name;
            WNDPROC procedure;
            UINT style;
            int extra;
            LPCSTR cursor;
        };
        // Classes that keep per-window state reserve kControlStateBytes. "Static" reserves one
        // LONG_PTR for its icon slot. "ScrollBar" reserves none, since its users subclass it.
        const Entry entries[] = {
            { "#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, 30, IDC_ARROW },
            { "Button", ButtonProcedure(), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, kControlStateBytes, IDC_ARROW },
            { "Static", StaticProcedure(), CS_HREDRAW | CS_VREDRAW, static_cast<int>(sizeof(LONG_PTR)), IDC_ARROW },
            { "Edit", EditProcedure(), CS_DBLCLKS, kControlStateBytes, IDC_IBEAM },
            { RICHEDIT_CLASSA, TextBoxProcedure(), CS_DBLCLKS, kControlStateBytes, IDC_IBEAM },
            { PROGRESS_CLASSA, ProgressProcedure(), CS_HREDRAW | CS_VREDRAW, kControlStateBytes, IDC_ARROW },
            // No CS_DBLCLKS: two quick clicks on a check box are two clicks.
            { WC_TREEVIEWA, TreeViewProcedure(), CS_HREDRAW | CS_VREDRAW, kControlStateBytes, IDC_ARROW },
            { TOOLTIPS_CLASSA, ToolTipProcedure(), CS_SAVEBITS, kControlStateBytes, IDC_ARROW },
            { "ScrollBar", DefWindowProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW },
        };
        for (const Entry& entry : entries) {
            WNDCLASS info {};
            info.style = entry.style;
            info.lpfnWndProc = entry.procedure;
            info.cbWndExtra = entry.extra;
            info.hCursor = LoadCursor(nullptr, entry.cursor);
            info.lpszClassName = entry.name;
            // Fields that are not set stay zero, so no class has a background brush, icon, menu or
            // instance.
            RegisterClass(&info);
        }
    });
}

} // namespace platform::window

// The record is ignored: any size or flags register all the classes, and the result is always
// TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    platform::window::EnsureSystemClasses();
    return TRUE;
}
