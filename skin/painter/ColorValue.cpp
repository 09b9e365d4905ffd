/*
 * Reads a skin colour from an INI value of comma-separated numbers, returning the fallback unless
 * exactly three numbers are read.
 */
#include "skin/painter/ColorValue.h"

#include "net/helpers/SplitText.h"
#include "platform/files/ProfileApi.h"

#include <vector>

COLORREF ReadColorValue(const CString& file, const CString& section, const CString& key, COLORREF fallback)
{
    char value[260] = {};
    GetPrivateProfileString(section.GetString(), key.GetString(), "", value, sizeof value, file.GetString());
    std::vector<int> numbers;
    SplitInts(value, numbers, ",");
    if (numbers.size() != 3)
        return fallback;
    // Each number keeps only its low byte: 300 gives 44 and -1 gives 255.
    return RGB(numbers[0] & 0xFF, numbers[1] & 0xFF, numbers[2] & 0xFF);
}
