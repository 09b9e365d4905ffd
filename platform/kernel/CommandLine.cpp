#include "platform/kernel/CommandLine.h"

#include "platform/base/CodePage.h"
#include "platform/base/GbkText.h"
#include "platform/base/Lock.h"
#include "platform/files/PathMapping.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace platform {
namespace {

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// A double-byte character starts at `position`: its trail byte may equal
// "\" and is never a backslash of the rules. A lead byte in the last place
// is a character of one byte.
bool StartsDoubleByte(std::string_view text, size_t position)
{
    return GbkCharLength(text, position) == 2;
}

// Reads one argument by the backslash and quote rules from `position`, which
// stands on a non-blank; leaves `position` after it.
std::string ReadArgument(std::string_view text, size_t& position)
{
    std::string argument;
    bool quoted = false;
    while (position < text.size()) {
        char ch = text[position];
        if (IsBlank(ch) && !quoted)
            break;
        if (StartsDoubleByte(text, position)) {
            argument.append(text.substr(position, 2));
            position += 2;
            continue;
        }
        if (ch == '\\') {
            size_t backslashes = 0;
            while (position < text.size() && text[position] == '\\') {
                ++backslashes;
                ++position;
            }
            if (position < text.size() && text[position] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                    ++position;
                }
            } else {
                argument.append(backslashes, '\\');
            }
            continue;
        }
        if (ch == '"') {
            if (quoted && position + 1 < text.size() && text[position + 1] == '"') {
                argument += '"';
                position += 2;
                continue;
            }
            quoted = !quoted;
            ++position;
            continue;
        }
        argument += ch;
        ++position;
    }
    return argument;
}

void SkipBlanks(std::string_view text, size_t& position)
{
    while (position < text.size() && IsBlank(text[position]))
        ++position;
}

// Every text handed out stays for the process's life: callers keep the
// pointer, also across a test's change of the line.
struct CommandLineState {
    Lock lock;
    std::unique_ptr<std::string> line GUARDED_BY(lock);
    std::string* override GUARDED_BY(lock) = nullptr;
    std::vector<std::unique_ptr<std::string>> overrides GUARDED_BY(lock);
};

CommandLineState& State()
{
    static CommandLineState* state = new CommandLineState;
    return *state;
}

std::string OwnArgumentBlock()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string LineFromArguments(const std::string& raw)
{
    std::string line;
    size_t start = 0;
    bool first = true;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        std::string_view argument(raw.data() + start, end - start);
        if (first) {
            std::string program = SystemPath(argument).str();
            line += program.find_first_of(" \t") == std::string::npos ? program : "\"" + program + "\"";
        } else {
            line += ' ';
            line += QuoteArgument(Utf8ToGbk(argument));
        }
        first = false;
        start = end + 1;
    }
    return line;
}

// The line a starter of ours passed, when it was passed to this very
// process and not to a parent that started us through a program of its own.
const char* PassedLine(const std::string& ownArguments)
{
    const char* line = std::getenv(kCommandLineVariable);
    const char* owner = std::getenv(kCommandLineOwnerVariable);
    if (!line || !owner || ArgumentsFingerprint(ownArguments) != owner)
        return nullptr;
    return line;
}

} // namespace

std::string ArgumentsFingerprint(std::string_view argumentBlock)
{
    // FNV-1a: only tells argument lists apart, nothing depends on secrecy.
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (char ch : argumentBlock) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001B3u;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> SplitCommandLine(std::string_view parameters)
{
    std::vector<std::string> arguments;
    size_t position = 0;
    SkipBlanks(parameters, position);
    while (position < parameters.size()) {
        arguments.push_back(ReadArgument(parameters, position));
        SkipBlanks(parameters, position);
    }
    return arguments;
}

ProgramAndParameters SplitProgram(std::string_view line)
{
    ProgramAndParameters split;
    size_t position = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        split.program = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        position = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (position < line.size() && !IsBlank(line[position]))
            split.program += line[position++];
    }
    split.parameters = line.substr(position);
    return split;
}

std::vector<std::string> SplitWholeCommandLine(std::string_view line)
{
    ProgramAndParameters split = SplitProgram(line);
    std::vector<std::string> arguments { std::move(split.program) };
    std::vector<std::string> rest = SplitCommandLine(split.parameters);
    arguments.insert(arguments.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return arguments;
}

std::string QuoteArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (size_t i = 0; i < argument.size(); ++i) {
        char ch = argument[i];
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(ch == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += ch;
        // A trail byte equal to "\" is part of its character, not a backslash.
        if (StartsDoubleByte(argument, i))
            quoted += argument[++i];
    }
    // So are those before the closing quote.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::vector<CString> CommandLineArguments()
{
    std::vector<CString> arguments;
    for (std::string& argument : SplitWholeCommandLine(GetCommandLineA()))
        arguments.emplace_back(std::move(argument));
    return arguments;
}

void SetCommandLineForTesting(const char* line)
{
    CommandLineState& state = State();
    LockGuard guard(state.lock);
    state.override = nullptr;
    if (line) {
        state.overrides.push_back(std::make_unique<std::string>(line));
        state.override = state.overrides.back().get();
    }
}

} // namespace platform

LPSTR GetCommandLineA()
{
    platform::CommandLineState& state = platform::State();
    platform::LockGuard guard(state.lock);
    if (state.override)
        return state.override->data();
    if (!state.line) {
        const std::string arguments = platform::OwnArgumentBlock();
        const char* passed = platform::PassedLine(arguments);
        state.line = std::make_unique<std::string>(passed ? passed : platform::LineFromArguments(arguments));
    }
    return state.line->data();
}
