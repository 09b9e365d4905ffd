#pragma once

// The host's record of what happened, one line per event, in "Travik.log"
// of its folder: what the box's tests and the demo read to see which
// notifications reached the host and what it answered. Each line is
// written through at once, so a host that is killed leaves every line it
// had. Text values are GBK bytes with CR, LF and "\" written as "\r", "\n"
// and "\\". UI thread.

#include "platform/base/CString.h"

#include <cstdio>
#include <string>

class HostLog {
public:
    HostLog() = default;
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Appends to `<moduleFolder>Travik.log`; without it nothing is written.
    void Open(const CString& moduleFolder);
    void Line(const std::string& text);

    // A text value as it goes into a line.
    static std::string Escaped(const char* text);

private:
    std::FILE* m_file = nullptr;
};
