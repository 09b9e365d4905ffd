// PublishUpdate <new modules folder> <update folder> [<change log, UTF-8>]
//
// Writes the update folder that the box's services serve to the updater and
// prints one line per module: its server name and its digest.

#include "outside/publisher/UpdatePublisher.h"
#include "platform/base/CodePage.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <new modules folder> <update folder> [<change log, UTF-8>]\n", argv[0]);
        return 2;
    }
    std::string changeLog;
    if (argc == 4) {
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[3]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        changeLog = platform::Utf8ToGbk(text.str());
    }
    try {
        for (const outside::PublishedModule& module : outside::PublishUpdate(argv[1], argv[2], changeLog))
            std::printf("%s %s\n", module.remoteName.c_str(), module.digest.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
