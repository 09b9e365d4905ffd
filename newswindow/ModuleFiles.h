#pragma once

// File helpers of the information window's self-upgrade: the digest of a
// whole file, the recursive file list of a folder, and the test a delete
// list's line must pass. Thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

// 32 lower-case hex characters of the file's MD5, read in blocks; empty
// when the file is missing or cannot be read.
CString GetFileMd5(const CString& path);

// Every file of the tree, depth first, in the file system's order, each
// made writable on the way; folders are walked where they are met, links
// are listed as what they are and never walked.
void WalkFolderFiles(const CString& folder, std::vector<CString>& paths);

// A path that names an existing regular file strictly inside `folder`
// (which ends with "\"), reached through real folders only: no link, no
// "." or ".." piece.
bool IsRegularFileInside(const CString& path, const CString& folder);
