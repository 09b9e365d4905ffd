#pragma once

// `CXmlTextFile`: one read of a whole text file into the system code page.
// A byte-order mark, else the encoding that an XML declaration or an HTML
// meta tag names, else a check of the bytes as UTF-8 decides how the bytes
// are read; every step is written to the result log.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

class CXmlTextFile {
public:
    CXmlTextFile(std::string& log, DWORD& flags)
        : m_log(log)
        , m_flags(flags)
    {
    }

    // False, with a "file_error" entry, an empty text and the flags as they
    // were, when the file cannot be opened or read.
    bool Read(const char* path, std::string& text);

private:
    void ReportFileError(DWORD error);
    void ReadUtf16(std::string_view bytes, std::string& text);
    void ReadBytes(std::string bytes, std::string& text);
    void Converted(const std::string& converted, bool lost);
    bool UsableEncoding() const;

    std::string& m_log;
    DWORD& m_flags;
    std::string m_encoding;
    // The name came from a leading "<", not from the file's own words.
    bool m_encodingGuessed = false;
};
