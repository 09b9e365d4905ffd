#pragma once

// The look that the tool panel's small skinned dialogs share: a white bold
// title in the caption band, rounded corners, the built-in prompt images
// (background piece 12007, title icon 12008, button strip 12009, close
// button 12010-12013), and with a skin index other than 0 the numbered skin
// folder's General\PopupBoxBk.png, General\BoxBtn_S.png and
// General\Close_Normal.png in their place. A skin file that does not load
// leaves the built-in image. UI-thread functions.

#include "platform/base/CString.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <initializer_list>

namespace toolpanel {

// `SetConfig.ini` [SkinSet] `SkinIndex` of the module folder; 0 when absent.
int ReadSkinIndex(const CString& moduleFolder);

// The constructor's part: the title (a string of the module) at (28, 8) in
// 宋体 10, white and bold, the caption height and the corners 7, 7, 5, 5.
void SetUpPromptDialog(CSkinDialog& dialog, UINT titleStringId, int captionHeight);

struct PromptSkin {
    int captionHeight = 0;
    // The background piece's draw mode.
    int backgroundDrawMode = 0;
    CString moduleFolder;
};

// The images of the dialog's painter, its close button and the buttons
// drawn from the strip.
void ApplyPromptSkin(CSkinDialog& dialog, const PromptSkin& skin, CSkinButtonEx& closeButton,
    std::initializer_list<CSkinButtonEx*> stripButtons);

// The caption of a strip button in its four states: 宋体 10, black, centred
// both ways over the whole button, cut with an ellipsis.
void SetPromptButtonCaption(CSkinButtonEx& button, const CString& caption);

// The close button at the top right corner (one pixel in), its own text
// cleared so that only its image shows.
void PlaceCloseButton(CWnd& dialog, CSkinButtonEx& closeButton);

// A window's size.
SIZE WindowSize(const CWnd& window);

// A string of the module; empty when it has none of that id.
CString ModuleText(UINT id);

} // namespace toolpanel
