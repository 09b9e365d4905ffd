/*
 * Cuts a path to its folder part, keeping the final separator.
 */
#include "net/AppFolder.h"

CString GetFolderPart(const CString& path)
{
    int last = path.ReverseFind('\\');
    if (last == -1)
        last = path.ReverseFind('/');
    // With no separator `last` stays -1, so Left(0) is empty.
    return path.Left(last + 1);
}
