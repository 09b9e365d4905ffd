/*
 * Keeps one append-mode file open for the host's log and writes each line through at once; when
 * Open was skipped or failed, Line does nothing.
 */
#include "outside/travik/HostLog.h"

#include "platform/files/PathMapping.h"

HostLog::~HostLog()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void HostLog::Open(const CString& moduleFolder)
{
    const std::string path = platform::NativePath((moduleFolder + "Travik.log").str());
    // The "e" mode asks glibc for close-on-exec, so processes the host starts do not inherit the
    // log.
    m_file = std::fopen(path.c_str(), "ae");
}

void HostLog::Line(const std::string& text)
{
    if (m_file == nullptr)
        return;
    std::fprintf(m_file, "%s\n", text.c_str());
    std::fflush(m_file);
}

std::string HostLog::Escaped(const char* text)
{
    std::string escaped;
    for (const char* at = text != nullptr ? text : ""; *at != '\0'; ++at) {
        if (*at == '\r')
            escaped += "\\r";
        else if (*at == '\n')
            escaped += "\\n";
        else if (*at == '\\')
            escaped += "\\\\";
        else
            escaped += *at;
    }
    return escaped;
}
