#include "toolpanel/StatisticsSettings.h"

#include <cstdlib>

namespace {

CString SettingFromEnvironment(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    return CString(value && *value ? value : builtIn);
}

} // namespace

const StatisticsSettings& CurrentStatisticsSettings()
{
    static const auto* settings = new StatisticsSettings {
        SettingFromEnvironment("TRAVIK_STATISTICS_KEY_PART", kBuiltInStatisticsKeyPart),
        SettingFromEnvironment("TRAVIK_STATISTICS_HOST", kBuiltInStatisticsHost),
    };
    return *settings;
}
