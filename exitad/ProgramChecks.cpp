/*
 * Three stateless checks, each reading only the process's command line, a file's attributes, or
 * its argument.
 */
#include "exitad/ProgramChecks.h"

#include "platform/files/FileApi.h"
#include "platform/kernel/CommandLine.h"

#include <cstring>

BOOL IsInCommandLine(const CString& text)
{
    const char* line = GetCommandLine();
    // This is a plain substring search, so "-x" also matches a command line that holds "-xy".
    return line != nullptr && std::strstr(line, text) != nullptr;
}

BOOL FileExists(const CString& path)
{
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

int MapTypeCode(int code)
{
    // Only the low 16 bits decide: 0x10009 gives 9, which falls to the default and loses bit 0x08,
    // giving 1.
    const int low = code & 0xFFFF;
    switch (low) {
    case 1:
    case 3:
        return 6;
    case 2:
        return 2;
    case 4:
        return 1;
    case 5:
        return 5;
    case 6:
        return 3;
    case 7:
        return 7;
    default:
        return low & ~0x08;
    }
}
