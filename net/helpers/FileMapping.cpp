#include "net/helpers/FileMapping.h"

#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"

#include <algorithm>
#include <cstring>

CFileMapping::~CFileMapping()
{
    if (m_pView)
        UnmapViewOfFile(m_pView);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

BOOL CFileMapping::Create(const CString& name, const void* data, DWORD size)
{
    if (m_hMapping)
        return FALSE;
    m_hMapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!m_hMapping)
        m_hMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (!m_hMapping)
        return FALSE;
    m_pView = MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!m_pView)
        return FALSE;
    // Users of one name agree on one size, but a block made by someone else
    // may be smaller: never write past its real end.
    size_t fits = std::min<size_t>(size, platform::FileMappingSize(m_hMapping));
    if (data && fits > 0)
        std::memcpy(m_pView, data, fits);
    return TRUE;
}
