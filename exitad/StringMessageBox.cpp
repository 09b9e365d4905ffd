/*
 * Loads one string resource, splits it at "|", and shows the resulting caption and text in a modal
 * box.
 */
#include "exitad/StringMessageBox.h"

#include "net/helpers/SplitText.h"
#include "platform/base/CString.h"
#include "platform/window/dialogs/MessageBox.h"

#include <vector>

int ShowStringMessageBox(HWND owner, UINT stringId, UINT type)
{
    CString spec;
    if (!spec.LoadString(stringId) || spec.IsEmpty())
        return 0;
    std::vector<CString> pieces;
    SplitString(spec, pieces, "|");
    // Without a "|" the whole string becomes the text; otherwise the first piece is the caption
    // and the second is the text.
    if (pieces.size() < 2)
        return MessageBox(owner, spec, "", type);
    return MessageBox(owner, pieces[1], pieces[0], type);
}
