/*
 * Takes a value from a non-empty environment variable, otherwise the built-in default.
 */
#include "net/helpers/EnvironmentSetting.h"

#include <cstdlib>

CString SettingFromEnvironment(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    return CString(value != nullptr && *value != '\0' ? value : builtIn);
}
