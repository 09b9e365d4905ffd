/*
 * Reads the process's digest key once and hands out that same string.
 */
#include "updater/DigestSettings.h"

#include "net/helpers/EnvironmentSetting.h"

const CString& CurrentDigestKey()
{
    static const auto* key = new CString(SettingFromEnvironment("TRAVIK_UPDATE_DIGEST_KEY", kBuiltInDigestKey));
    return *key;
}
