#pragma once

// Command lines as the platform has them: one text, split into arguments by
// the platform's rules. Arguments are separated by blanks (space, tab); a
// double quote starts or ends a quoted part, in which blanks are kept and a
// doubled quote is one literal quote; 2n backslashes before a quote give n
// backslashes and the quote acts, 2n+1 give n backslashes and a literal
// quote; other backslashes are literal. A double-byte character (GBK) is
// stepped over whole, so a trail byte equal to "\" is never a backslash of
// these rules; a lead byte in the last place is one character. The program
// path in front of a whole line is read without backslash rules, up to the
// closing quote or the first blank.
//
// A program that the platform started gets the exact line its starter
// passed (it travels beside argv in the environment as TRAVIK_COMMAND_LINE,
// with TRAVIK_COMMAND_LINE_FOR naming the argv it was made for); any other
// program gets its argv joined with the platform's quoting. A program
// started by one that is not ours inherits the variables, but its argv is
// not the one they name, so it ignores them. The text is GBK. Thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The whole line of this process, program path included.
LPSTR GetCommandLineA();
#define GetCommandLine GetCommandLineA

namespace platform {

// The environment variables that carry a started program's line and the
// fingerprint of the argv it belongs to.
constexpr const char* kCommandLineVariable = "TRAVIK_COMMAND_LINE";
constexpr const char* kCommandLineOwnerVariable = "TRAVIK_COMMAND_LINE_FOR";

// The fingerprint of an argv block as /proc/<pid>/cmdline holds it (each
// argument followed by a 0 byte): 16 hex digits.
std::string ArgumentsFingerprint(std::string_view argumentBlock);

// Splits parameters (no program path in front) into arguments.
std::vector<std::string> SplitCommandLine(std::string_view parameters);
// A whole line's program path, by its own rule, and the parameters after it.
struct ProgramAndParameters {
    std::string program;
    std::string_view parameters;
};
ProgramAndParameters SplitProgram(std::string_view line);
// Splits a whole line: the program path first, by its own rule.
std::vector<std::string> SplitWholeCommandLine(std::string_view line);
// Quotes an argument so that `SplitCommandLine` gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

// This process's arguments, from its whole line: [0] is the program path.
std::vector<CString> CommandLineArguments();

// Replaces this process's line (null: back to the real one). Call it before
// other threads read the line.
void SetCommandLineForTesting(const char* line);

} // namespace platform
