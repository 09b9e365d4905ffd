// A small tool for the tool work's tests: notes its start and its
// parameters in "runs.log" beside its own file, then runs until a file
// "release" appears there, which it removes before it ends.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    {
        std::ofstream log(folder / "runs.log", std::ios::app);
        log << "ran " << getpid();
        for (int i = 1; i < argc; ++i)
            log << " " << argv[i];
        log << "\n";
    }
    const std::filesystem::path release = folder / "release";
    while (!std::filesystem::exists(release))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::remove(release);
    return 0;
}
