#pragma once

// The framework's message boxes: owned by the main window of the module's
// application (none in a library), captioned with the application's name.

#include "platform/base/WinTypes.h"
#include "platform/window/dialogs/MessageBox.h"

// The pressed button, 0 when the box could not be shown.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is string `textId` of the module's resources.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
