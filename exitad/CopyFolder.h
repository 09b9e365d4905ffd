#pragma once

// A recursive copy of one folder's contents into another.
//
// Every file is copied over its namesake in the target (existing files are
// replaced), sub-folders are made and copied in turn. Symbolic links are
// neither followed nor copied, the target's own folder is skipped when it
// lies inside the source (so a copy into a sub-folder of itself ends), and
// paths that would reach MAX_PATH bytes are skipped, as the system cannot
// name them. The source is left as it is: its attributes are not touched.
// Single entries that fail are skipped. UI thread when an application
// object exists (its wait cursor shows during each file copy).

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// TRUE always. A path that ends in "/" keeps it, and entry names follow it.
BOOL CopyFolder(const CString& source, const CString& target);
