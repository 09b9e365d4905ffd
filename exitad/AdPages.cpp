/*
 * Builds the two page addresses from the settings declared in AdPages.h; both functions return new
 * strings and share no state.
 */
#include "exitad/AdPages.h"

#include "net/helpers/EnvironmentSetting.h"

CString AdPageUrl()
{
    return "http://" + SettingFromEnvironment("TRAVIK_PARTHEN_SERVICE_HOST", kBuiltInServiceHost) + kAdPagePath;
}

CString ErrorPageUrl(const CString& moduleFolder, const CString& programFileName)
{
    // The last dot starts the extension, and a name with no dot is used whole, so "Parthen" and
    // "Parthen.exe" both give "Parthen.EXE".
    const int dot = programFileName.ReverseFind('.');
    const CString name = dot < 0 ? programFileName : programFileName.Left(dot);
    CString url;
    url.Format("res://%s%s.EXE/%s", moduleFolder.GetString(), name.GetString(), "ErrorHtml");
    return url;
}
