#include "updater/DigestSettings.h"

#include <cstdlib>

const CString& CurrentDigestKey()
{
    static const auto* key = [] {
        const char* value = std::getenv("TRAVIK_UPDATE_DIGEST_KEY");
        return new CString(value && *value ? value : kBuiltInDigestKey);
    }();
    return *key;
}
