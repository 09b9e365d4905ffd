// A library module of its own, as a panel library is: its exports enter its
// module state, and dialogs made by id inside them find its templates.

#include "platform/framework/app/AfxModuleState.h"
#include "platform/resources/Resources.h"
#include "platform/window/dialogs/Dialog.h"

#define PANEL_EXPORT extern "C" __attribute__((visibility("default")))

PANEL_EXPORT HWND PanelCreateDialog(UINT id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CreateDialogParam(nullptr, MAKEINTRESOURCE(id), nullptr, nullptr, 0);
}

PANEL_EXPORT platform::resources::ModuleState* PanelModuleState()
{
    return AfxGetStaticModuleState();
}
