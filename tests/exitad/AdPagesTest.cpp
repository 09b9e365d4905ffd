// The addresses of the two pages.

#include "exitad/AdPages.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Each expected address keeps the folder exactly as given, spaces included, and changes only the
// last extension to capitals; a file without an extension gains one.
TEST(AdPages, TheErrorPageIsInTheProgramsOwnFileWithTheExtensionInCapitals)
{
    struct Case {
        const char* folder;
        const char* file;
        const char* url;
    };
    const Case cases[] = {
        { "C:\\Apps\\", "Parthen.exe", "res://C:\\Apps\\Parthen.EXE/ErrorHtml" },
        { "C:\\Apps\\", "parthen.EXE", "res://C:\\Apps\\parthen.EXE/ErrorHtml" },
        { "\\opt\\box dir\\", "Parthen.exe", "res://\\opt\\box dir\\Parthen.EXE/ErrorHtml" },
        { "\\opt\\", "Parthen", "res://\\opt\\Parthen.EXE/ErrorHtml" },
        { "\\opt\\", "Parthen.v2.exe", "res://\\opt\\Parthen.v2.EXE/ErrorHtml" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        EXPECT_EQ(ErrorPageUrl(test.folder, test.file), CString(test.url));
    }
}

TEST(AdPages, TheAdvertisementIsOnTheServicesHost)
{
    // Cleared first so that the default host is used, and cleared again at the end so that later
    // tests see no override.
    unsetenv("TRAVIK_PARTHEN_SERVICE_HOST");
    EXPECT_EQ(AdPageUrl(), CString("http://127.0.0.1/Pages/Ads/ExitOpenWindowUrl.aspx"));
    setenv("TRAVIK_PARTHEN_SERVICE_HOST", "127.0.0.1:8080", 1);
    EXPECT_EQ(AdPageUrl(), CString("http://127.0.0.1:8080/Pages/Ads/ExitOpenWindowUrl.aspx"));
    unsetenv("TRAVIK_PARTHEN_SERVICE_HOST");
}
