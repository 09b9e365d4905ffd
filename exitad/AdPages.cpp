#include "exitad/AdPages.h"

#include <cstdlib>

CString AdPageUrl()
{
    const char* host = std::getenv("TRAVIK_PARTHEN_SERVICE_HOST");
    return CString("http://") + (host && *host ? host : kBuiltInServiceHost) + kAdPagePath;
}

CString ErrorPageUrl(const CString& moduleFolder, const CString& programFileName)
{
    const int dot = programFileName.ReverseFind('.');
    const CString name = dot < 0 ? programFileName : programFileName.Left(dot);
    CString url;
    url.Format("res://%s%s.EXE/%s", moduleFolder.GetString(), name.GetString(), "ErrorHtml");
    return url;
}
