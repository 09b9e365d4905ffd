/*
 * Frees each frame object once its window's WM_NCDESTROY has run.
 */
#include "platform/framework/core/CFrameWnd.h"

void CFrameWnd::PostNcDestroy()
{
    delete this;
}
