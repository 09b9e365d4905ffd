/*
 * Reads a number between a prefix and the first "|" in the command line.
 */
#include "net/helpers/CommandLineNumber.h"

#include "net/helpers/SplitText.h"
#include "platform/kernel/CommandLine.h"

int GetCommandLineNumber(const CString& prefix)
{
    return CommandLineNumberIn(CString(GetCommandLine()), prefix);
}

int CommandLineNumberIn(const CString& line, const CString& prefix)
{
    int found = line.Find(prefix);
    // The first "|" in the whole line, even one before the prefix, which then gives 0.
    int bar = line.Find('|');
    if (found == -1 || bar == -1)
        return 0;
    int start = found + prefix.GetLength();
    if (bar < start)
        return 0;
    // With "ToolShortcutStart:12|": found 0, start 18, bar 20, so the text is "12".
    CString number = line.Mid(start, bar - start);
    if (number.IsEmpty())
        return 0;
    return LeadingInt(number);
}
