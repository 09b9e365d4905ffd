#pragma once

// The settings Brannock takes from Ruvivoduvi, the outside library of
// layout sizes and service addresses that Brannock is linked against: its
// data exports, read each time they are used. The texts are GBK character
// arrays of Ruvivoduvi's own.

extern "C" {
extern int g_iCorvaleBorderWidth;
extern int g_iCorvaleTopHeight;
extern int g_iCorvaleBottomHeight;
extern int g_iPindrelHeight;
extern int g_iPromptDlgTitleHeight;
extern char g_szToolInfoFileUrl[];
extern char g_szToolInfoTxtNameUrl[];
extern char g_szDomainNameSoft[];
extern char g_szUserUploadUrl[];
extern char g_szUserDownloadUrl[];
extern char g_szToolUseDataSubmitDomainName[];
extern char g_szToolUseDataSubmitUrl[];
}
