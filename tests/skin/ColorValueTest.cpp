/*
 * Tests for ReadColorValue, which reads an INI value of three comma-separated numbers as an RGB
 * colour and returns the fallback for a missing key, a missing file, an empty value or a count
 * other than three. Spaces around the numbers are allowed, each number is cut to its low byte, and
 * pieces that are not numbers count as 0.
 */
#include "skin/painter/ColorValue.h"

#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorValue, ThreeNumbersMakeAColourAndAnythingElseTheFallback)
{
    testsupport::TempFolder folder;
    folder.WriteFile("Color.ini",
        "[Panel]\r\n"
        "Text=255,128,0\r\n"
        "Spaced= 10, 20 ,30\r\n"
        "Wide=256,-1,513\r\n"
        "Two=1,2\r\n"
        "Four=1,2,3,4\r\n"
        "Empty=\r\n"
        "Words=red,green,blue\r\n");
    const CString file = folder.System("Color.ini").c_str();
    const COLORREF fallback = RGB(1, 2, 3);
    struct Case {
        const char* key;
        COLORREF expected;
    };
    // The "Wide" numbers keep their low bytes: 256 becomes 0, -1 becomes 255 and 513 becomes 1.
    const Case cases[] = {
        { "Text", RGB(255, 128, 0) },
        { "Spaced", RGB(10, 20, 30) },
        // Low bytes, as the stored numbers were always read.
        { "Wide", RGB(0, 255, 1) },
        { "Two", fallback },
        { "Four", fallback },
        { "Empty", fallback },
        { "Missing", fallback },
        // Pieces that are no numbers read as 0.
        { "Words", RGB(0, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadColorValue(file, "Panel", c.key, fallback), c.expected);
    }
    // A file that does not exist gives the fallback as well.
    EXPECT_EQ(ReadColorValue(folder.System("None.ini").c_str(), "Panel", "Text", fallback), fallback);
}

} // namespace
