/*
 * Builds this process's statistics settings on first call from two environment variables with
 * built-in fallbacks; the object is never freed.
 */
#include "toolpanel/StatisticsSettings.h"

#include "net/helpers/EnvironmentSetting.h"

const StatisticsSettings& CurrentStatisticsSettings()
{
    static const auto* settings = new StatisticsSettings {
        SettingFromEnvironment("TRAVIK_STATISTICS_KEY_PART", kBuiltInStatisticsKeyPart),
        SettingFromEnvironment("TRAVIK_STATISTICS_HOST", kBuiltInStatisticsHost),
    };
    return *settings;
}
