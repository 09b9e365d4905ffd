// The test host's program file as the box holds it ("Travik.exe"): a small
// program that the updater downloads and replaces like any module. It
// hands over to the test host (TEST_HOST_PROGRAM, in the same process, so
// its process id stays the host's) with its own folder and the version the
// test appended to it ("TRAVIK-HOST-VERSION <n>" at its end).

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

int main(int, char** argv)
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    const std::string path(self, static_cast<std::size_t>(length));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    const std::string marker = "TRAVIK-HOST-VERSION ";
    const std::size_t at = text.rfind(marker);
    std::string version = "none";
    if (at != std::string::npos) {
        const std::size_t start = at + marker.size();
        version = text.substr(start, text.find('\n', start) - start);
    }
    setenv("TEST_HOST_VERSION", version.c_str(), 1);
    setenv("TEST_HOST_FOLDER", path.substr(0, path.rfind('/') + 1).c_str(), 1);
    const char* host = std::getenv("TEST_HOST_PROGRAM");
    if (!host)
        return 1;
    execv(host, argv);
    return 1;
}
