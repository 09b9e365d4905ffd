#pragma once

// Folders that hold the layer's per-user state (named objects, and the
// registry and desktop when the user has no home folder). Such a folder in
// a place every user may write, such as /tmp, could have been made by
// another user beforehand; it is used only when it is this user's own and
// closed to everyone else, and never repaired. Thread-safe.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// Makes `folder` with mode 0700 when it is missing (its parent must exist)
// and checks it: a real folder (not a link), owned by this user, that
// nobody else may read, enter or write. ERROR_SUCCESS, or
// ERROR_ACCESS_DENIED for a folder that fails the check, or the error of
// making or examining it.
[[nodiscard]] DWORD PreparePrivateFolder(const std::string& folder);

// "<temporary folder>/travik-<uid>" (the temporary folder is $TMPDIR, else
// /tmp): where the registry and the desktop live for a user without a home
// folder. Prepared as above; empty when it fails the check.
std::string PrivateTemporaryFolder();

} // namespace platform
