#include "newswindow/InfoSettings.h"

#include <cstdlib>

namespace {

CString Setting(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    return CString(value && *value ? value : builtIn);
}

} // namespace

const InfoSettings& CurrentInfoSettings()
{
    static const auto* settings = new InfoSettings {
        Setting("TRAVIK_INFO_START_KEYWORD", kBuiltInStartKeyword),
        Setting("TRAVIK_INFO_REQUEST_KEY", kBuiltInRequestKey),
        Setting("TRAVIK_INFO_PAGE_KEY", kBuiltInPageAddressKey),
        Setting("TRAVIK_INFO_CACHE_KEY", kBuiltInCacheKey),
        "http://" + Setting("TRAVIK_INFO_PAGE_HOST", kBuiltInPageHost) + kDefaultPagePath,
        "http://" + Setting("TRAVIK_INFO_SERVICE_HOST", kBuiltInServiceHost) + kToolVersionPath,
    };
    return *settings;
}
