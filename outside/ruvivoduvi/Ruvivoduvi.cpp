// The stand-in of Ruvivoduvi: the panels' layout sizes and the addresses of
// the box's services, exported as data. Every address points at loopback.
//
// Tests and demos set other values through the environment before the
// library loads: RUVIVODUVI_<export name>=<value> (GBK bytes for texts, a
// decimal number for sizes).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define RUVIVODUVI_EXPORT __attribute__((visibility("default")))

namespace {

constexpr size_t kTextSize = 260;

void OverrideInt(int& value, const char* name)
{
    char variable[128];
    std::snprintf(variable, sizeof variable, "RUVIVODUVI_%s", name);
    if (const char* text = std::getenv(variable))
        value = std::atoi(text);
}

void OverrideText(char (&value)[kTextSize], const char* name)
{
    char variable[128];
    std::snprintf(variable, sizeof variable, "RUVIVODUVI_%s", name);
    if (const char* text = std::getenv(variable))
        std::snprintf(value, kTextSize, "%s", text);
}

// The pointer exports point into these.
char s_wendlowGameToolUrl[kTextSize] = "http://127.0.0.1:8080/Pages/GameTools.html";
char s_forumUrl[kTextSize] = "http://127.0.0.1:8080/Forum/";
char s_searchUrl[kTextSize] = "/Interfaces/Search.aspx";
char s_searchDomainName[kTextSize] = "127.0.0.1:8080";

} // namespace

extern "C" {

// The tool panel's imports: sizes and character arrays.
RUVIVODUVI_EXPORT int g_iCorvaleBorderWidth = 4;
RUVIVODUVI_EXPORT int g_iCorvaleTopHeight = 30;
RUVIVODUVI_EXPORT int g_iCorvaleBottomHeight = 28;
RUVIVODUVI_EXPORT int g_iPindrelHeight = 60;
// The built-in prompt background (PNG 12007) has its caption band in its
// top 31 rows.
RUVIVODUVI_EXPORT int g_iPromptDlgTitleHeight = 31;
RUVIVODUVI_EXPORT char g_szToolInfoFileUrl[kTextSize] = "http://127.0.0.1:8080/ToolInfo/";
RUVIVODUVI_EXPORT char g_szToolInfoTxtNameUrl[kTextSize] = "/Tamlor.txt";
RUVIVODUVI_EXPORT char g_szDomainNameSoft[kTextSize] = "127.0.0.1:8080";
RUVIVODUVI_EXPORT char g_szUserUploadUrl[kTextSize] = "/Interfaces/UserUpload.aspx";
RUVIVODUVI_EXPORT char g_szUserDownloadUrl[kTextSize] = "/Interfaces/UserDownload.aspx";
RUVIVODUVI_EXPORT char g_szToolUseDataSubmitDomainName[kTextSize] = "127.0.0.1:8080";
RUVIVODUVI_EXPORT char g_szToolUseDataSubmitUrl[kTextSize] = "/Interfaces/ToolUseData.aspx";

// The browser panel's imports: sizes and pointers to strings.
RUVIVODUVI_EXPORT int g_iWendlowWidth = 760;
RUVIVODUVI_EXPORT int g_iWendlowHeight = 560;
RUVIVODUVI_EXPORT int g_iWendlowTopHeight = 70;
RUVIVODUVI_EXPORT int g_iWendlowBottomHeight = 30;
RUVIVODUVI_EXPORT const char* g_szWendlowGameToolUrl = s_wendlowGameToolUrl;
RUVIVODUVI_EXPORT const char* g_szForumUrl = s_forumUrl;
RUVIVODUVI_EXPORT const char* g_szSearchUrl = s_searchUrl;
RUVIVODUVI_EXPORT const char* g_szSearchDomainName = s_searchDomainName;

} // extern "C"

namespace {

__attribute__((constructor)) void ReadOverrides()
{
#define OVERRIDE_INT(name) OverrideInt(name, #name)
#define OVERRIDE_TEXT(name) OverrideText(name, #name)
    OVERRIDE_INT(g_iCorvaleBorderWidth);
    OVERRIDE_INT(g_iCorvaleTopHeight);
    OVERRIDE_INT(g_iCorvaleBottomHeight);
    OVERRIDE_INT(g_iPindrelHeight);
    OVERRIDE_INT(g_iPromptDlgTitleHeight);
    OVERRIDE_TEXT(g_szToolInfoFileUrl);
    OVERRIDE_TEXT(g_szToolInfoTxtNameUrl);
    OVERRIDE_TEXT(g_szDomainNameSoft);
    OVERRIDE_TEXT(g_szUserUploadUrl);
    OVERRIDE_TEXT(g_szUserDownloadUrl);
    OVERRIDE_TEXT(g_szToolUseDataSubmitDomainName);
    OVERRIDE_TEXT(g_szToolUseDataSubmitUrl);
    OVERRIDE_INT(g_iWendlowWidth);
    OVERRIDE_INT(g_iWendlowHeight);
    OVERRIDE_INT(g_iWendlowTopHeight);
    OVERRIDE_INT(g_iWendlowBottomHeight);
#undef OVERRIDE_INT
#undef OVERRIDE_TEXT
    OverrideText(s_wendlowGameToolUrl, "g_szWendlowGameToolUrl");
    OverrideText(s_forumUrl, "g_szForumUrl");
    OverrideText(s_searchUrl, "g_szSearchUrl");
    OverrideText(s_searchDomainName, "g_szSearchDomainName");
}

} // namespace
