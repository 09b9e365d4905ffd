/*
 * Registers the dialog, button and static window classes once per process, on the first call from
 * any thread.
 */
#include "platform/window/Controls.h"

#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"

#include <mutex>

namespace platform::window {

WNDPROC ButtonProcedure();
WNDPROC StaticProcedure();

void EnsureSystemClasses()
{
    // call_once makes concurrent first callers wait until the registration has finished; later
    // calls return at once.
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            const char* name;
            WNDPROC procedure;
            UINT style;
            int extra;
        };
        // Dialog windows keep 30 bytes of window extra data and use DefDlgProc; all three classes
        // use the arrow cursor.
        const Entry entries[] = {
            { "#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, 30 },
            { "Button", ButtonProcedure(), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0 },
            { "Static", StaticProcedure(), CS_HREDRAW | CS_VREDRAW, 0 },
        };
        for (const Entry& entry : entries) {
            WNDCLASS info {};
            info.style = entry.style;
            info.lpfnWndProc = entry.procedure;
            info.cbWndExtra = entry.extra;
            info.hCursor = LoadCursor(nullptr, IDC_ARROW);
            info.lpszClassName = entry.name;
            RegisterClass(&info);
        }
    });
}

} // namespace platform::window
