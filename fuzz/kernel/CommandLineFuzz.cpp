// Command lines come from other programs (a tool's run parameters from the
// catalogue, the host's line). Splitting never fails, and an argument list
// quoted by the platform's rule splits back to the same list.

#include "platform/base/GbkText.h"
#include "platform/kernel/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A lead byte in the last place would pair with what follows the argument
// on the line; such an argument cannot be written on a line at all.
bool EndsInLoneLeadByte(std::string_view argument)
{
    size_t i = 0;
    size_t last = 0;
    while (i < argument.size()) {
        last = i;
        i += platform::GbkCharLength(argument, i);
    }
    return !argument.empty() && last + 1 == argument.size() && platform::IsGbkLeadByte(static_cast<unsigned char>(argument[last]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)platform::SplitCommandLine(line);
    (void)platform::SplitWholeCommandLine(line);

    // The bytes as arguments separated by 0 bytes.
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= line.size();) {
        size_t end = line.find('\0', start);
        if (end == std::string_view::npos)
            end = line.size();
        std::string argument(line.substr(start, end - start));
        if (!EndsInLoneLeadByte(argument))
            arguments.push_back(std::move(argument));
        start = end + 1;
    }
    std::string quoted;
    for (const std::string& argument : arguments) {
        if (!quoted.empty())
            quoted += ' ';
        quoted += platform::QuoteArgument(argument);
    }
    if (platform::SplitCommandLine(quoted) != arguments)
        std::abort();
    return 0;
}
