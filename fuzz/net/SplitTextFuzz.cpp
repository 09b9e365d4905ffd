// The "|"- and ","-separated texts the system stores, and the numbers read
// from them and from its command line. The first byte picks the separator's
// length (0 to 3 bytes taken from the input); the command-line number takes
// the text up to its first 0 byte as prefix and the rest as the line.
#include "net/helpers/CommandLineNumber.h"
#include "net/helpers/SplitText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t separatorLength = std::min<std::size_t>(data[0] % 4, all.size());
    const CString separator(all.substr(0, separatorLength));
    const CString text(all.substr(separatorLength));
    std::vector<CString> pieces;
    SplitString(text, pieces, separator);
    std::vector<int> numbers;
    SplitInts(text, numbers, separator);
    if (!text.IsEmpty() && pieces.size() != numbers.size())
        __builtin_trap();
    (void)LeadingInt(text.GetString());

    const std::size_t zero = std::min(all.find('\0'), all.size());
    const CString line(all.substr(std::min(zero + 1, all.size())));
    (void)CommandLineNumberIn(line, CString(all.substr(0, zero)));
    return 0;
}
