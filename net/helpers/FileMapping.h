#pragma once

// `CFileMapping`: one named block of shared memory backed by the page file,
// open while the object lives. Belongs to one thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CFileMapping {
public:
    CFileMapping() = default;
    virtual ~CFileMapping();
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    // Opens the named block, or creates it with `size` bytes, and copies
    // `size` bytes of `data` into it. A block that already exists with a
    // smaller size receives only what fits. FALSE when the block cannot be
    // opened, created or mapped.
    BOOL Create(const CString& name, const void* data, DWORD size);

    HANDLE m_hMapping = nullptr;
    LPVOID m_pView = nullptr;
};
