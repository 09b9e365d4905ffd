#pragma once

// `CFileFind`: the framework's file finder over a system path pattern
// ("folder\*.*"). The folder is read once by `FindFile`, in the file
// system's order, "." and ".." first as on the platform. "*" and "*.*" match
// every name; other patterns match as shell wildcards without regard to
// ASCII case. Names are converted to GBK.
//
// A symbolic link is reported as what it is, never as a folder, so a
// recursive walk never follows one out of its tree or into a loop.
// One thread at a time.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when the pattern matched anything; a null pattern means "*.*" in
    // the current folder. The first match is reached with `FindNextFile`.
    BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
    // Moves to the next match; FALSE when that match is the last one (it is
    // still valid), as the framework's loop expects.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    // The pattern's folder part as written, then the name.
    CString GetFilePath() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;

private:
    struct Entry {
        CString name;
        bool isDirectory = false;
    };

    CString m_folder;
    std::vector<Entry> m_entries;
    size_t m_next = 0;
    const Entry* m_current = nullptr;
};
