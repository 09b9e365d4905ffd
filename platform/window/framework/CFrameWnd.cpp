/*
 * A frame window object deletes itself in PostNcDestroy, so nothing else may delete it.
 */
#include "platform/window/framework/CFrameWnd.h"

void CFrameWnd::PostNcDestroy()
{
    delete this;
}
