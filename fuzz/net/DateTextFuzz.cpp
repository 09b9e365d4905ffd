// Date stamps as the system's files may hold them.
#include "net/helpers/DateText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)ParseDateTime(CString(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
