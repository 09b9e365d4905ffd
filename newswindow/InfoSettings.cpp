/*
 * Builds the information window's settings once, on the first call, from environment variables
 * with built-in fallbacks, and returns the same object for the rest of the process.
 */
#include "newswindow/InfoSettings.h"

#include "net/helpers/EnvironmentSetting.h"

const InfoSettings& CurrentInfoSettings()
{
    // Allocated and never freed, so the returned reference stays valid until the process ends; the
    // language makes this static's first initialization thread-safe.
    static const auto* settings = new InfoSettings {
        SettingFromEnvironment("TRAVIK_INFO_START_KEYWORD", kBuiltInStartKeyword),
        SettingFromEnvironment("TRAVIK_INFO_REQUEST_KEY", kBuiltInRequestKey),
        SettingFromEnvironment("TRAVIK_INFO_PAGE_KEY", kBuiltInPageAddressKey),
        SettingFromEnvironment("TRAVIK_INFO_CACHE_KEY", kBuiltInCacheKey),
        "http://" + SettingFromEnvironment("TRAVIK_INFO_PAGE_HOST", kBuiltInPageHost) + kDefaultPagePath,
        "http://" + SettingFromEnvironment("TRAVIK_INFO_SERVICE_HOST", kBuiltInServiceHost) + kToolVersionPath,
    };
    return *settings;
}
