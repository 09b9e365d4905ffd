#pragma once

// `CStdioFile`: the framework's line-reading and line-writing text file on
// a system path (GBK, "\" or "/"). Reading gives one line at a time without
// its line break (LF or CR LF; a CR before the LF is dropped, a lone CR is
// part of the line); the last line needs no break. Writing in text mode
// writes every "\n" as CR LF, as the platform's text files hold it.
// Descriptors are close-on-exec. One thread per object.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>

class CStdioFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000, // with modeWrite: created anew, emptied when it exists
        typeText = 0x4000,
    };

    CStdioFile() = default;
    ~CStdioFile();
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // modeRead opens an existing file; modeWrite | modeCreate makes a new,
    // empty one (its folder must exist). FALSE with the platform's error.
    BOOL Open(LPCSTR path, UINT flags);
    // The next line; FALSE at the end of the file (or on a read error).
    BOOL ReadString(CString& line);
    // Writes the text; FALSE when the write failed.
    BOOL WriteString(LPCSTR text);
    void Close();

private:
    bool Fill();

    HANDLE m_file = nullptr;
    bool m_text = false;
    std::string m_buffer;
    size_t m_next = 0;
    bool m_atEnd = false;
};
