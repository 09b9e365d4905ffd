/*
 * FindFile reads every matching entry of the folder into m_entries at once. FindNextFile then
 * walks them by the index m_next, and m_current points at the entry it reached. The accessors read
 * m_current and return empty values or FALSE before the first FindNextFile. Close runs at the
 * start of FindFile too, so a finder can be reused.
 */
#include "platform/files/FileFind.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/files/PathMapping.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace {

bool MatchesAll(std::string_view pattern)
{
    return pattern == "*" || pattern == "*.*";
}

} // namespace

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD)
{
    Close();
    CString text(pattern ? pattern : "*.*");
    // The last separator of either kind splits the folder from the name pattern. "C:\x\*.ini"
    // gives folder "C:\x\" and pattern "*.ini". With no separator the result is -1, so the folder
    // is empty and the whole text is the pattern.
    int separator = std::max(text.ReverseFind('\\'), text.ReverseFind('/'));
    m_folder = text.Left(separator + 1);
    std::string namePattern = platform::NativePath(text.Mid(separator + 1).view());
    std::string folder = m_folder.IsEmpty() ? std::string(".") : platform::NativePath(m_folder.view());

    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    std::vector<Entry> dots;
    while (dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        // "*" and "*.*" are matched directly, because fnmatch would make "*.*" require a dot in
        // the name.
        if (!MatchesAll(namePattern) && ::fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems report DT_UNKNOWN. fstatat with AT_SYMLINK_NOFOLLOW then decides, so a
        // link to a folder still does not count as a folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isDirectory = ::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        Entry found { CString(platform::Utf8ToGbk(name)), isDirectory };
        if (name == "." || name == "..")
            dots.push_back(std::move(found));
        else
            m_entries.push_back(std::move(found));
    }
    ::closedir(directory);
    // "." and ".." are collected apart and put ahead of all the other names.
    m_entries.insert(m_entries.begin(), dots.begin(), dots.end());
    if (m_entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_next >= m_entries.size())
        return FALSE;
    // m_current points into m_entries and stays valid until Close or another FindFile clears the
    // vector.
    m_current = &m_entries[m_next++];
    // Returns FALSE on reaching the last entry, while m_current still refers to that entry.
    return m_next < m_entries.size() ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_entries.clear();
    m_folder.Empty();
    m_next = 0;
    m_current = nullptr;
}

CString CFileFind::GetFileName() const
{
    return m_current ? m_current->name : CString();
}

CString CFileFind::GetFilePath() const
{
    return m_current ? m_folder + m_current->name : CString();
}

BOOL CFileFind::IsDirectory() const
{
    return m_current && m_current->isDirectory ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    return m_current && (m_current->name == "." || m_current->name == "..") ? TRUE : FALSE;
}
