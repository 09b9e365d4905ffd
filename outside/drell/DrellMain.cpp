// drell.exe: the desktop shortcut's target. It becomes the host program of
// its own folder ("Travik.exe"), with the shortcut's arguments as they
// came ("ToolShortcutStart:<id>|", for one), so that the tool panel reads
// them from the host's command line. No shell is involved: the arguments
// go over as the argument vector.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("drell: cannot find its own folder");
        return 1;
    }
    std::string host(self, static_cast<std::size_t>(length));
    host = host.substr(0, host.rfind('/') + 1) + "Travik.exe";
    std::vector<char*> arguments { host.data() };
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(host.c_str(), arguments.data());
    std::fprintf(stderr, "drell: cannot start %s: %s\n", host.c_str(), std::strerror(errno));
    return 1;
}
