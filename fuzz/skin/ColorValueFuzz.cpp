// Skin colours from the skin folders' INI files ("red,green,blue"): any
// value reads as a colour or the fallback, and a value of exactly three
// numbers gives their low bytes.

#include "platform/files/ProfileApi.h"
#include "skin/painter/ColorValue.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const testsupport::TempFolder folder;
    const std::string value(reinterpret_cast<const char*>(data), size);
    if (value.find_first_of("\r\n") != std::string::npos)
        return 0;
    std::ofstream(folder.Native("Color.ini"), std::ios::binary | std::ios::trunc) << "[Color]\r\nText=" << value << "\r\n";
    const CString file(folder.System("Color.ini"));
    const COLORREF fallback = 0x12345678;
    const COLORREF colour = ReadColorValue(file, "Color", "Text", fallback);
    if (colour != fallback && (colour >> 24) != 0)
        std::abort();
    return 0;
}
