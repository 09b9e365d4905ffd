// KeyedDigest <file>: prints the updater's keyed digest of a file, for the
// benchmark that runs it beside md5sum.

#include "platform/files/PathMapping.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const CString digest = ComputeFileDigest(platform::SystemPath(argv[1]), CurrentDigestKey());
    if (digest.IsEmpty())
        return 1;
    std::printf("%s  %s\n", digest.GetString(), argv[1]);
    return 0;
}
