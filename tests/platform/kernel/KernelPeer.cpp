// A second process for the cross-process tests: it holds, sets, waits on or
// reads named kernel objects as its arguments say, and reports on stdout.
// "hold" commands keep their objects until stdin closes (or the process is
// killed). Exit codes: 0 done or signaled, 1 timed out, 2 failed. It also
// serves the process tests: it reports its command line, argv and folder,
// lists its descriptors, exits with a code or blocks.

#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Say(const std::string& line)
{
    std::string text = line + "\n";
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}

void HoldUntilStdinCloses()
{
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

const char* ExistedWord()
{
    return GetLastError() == ERROR_ALREADY_EXISTS ? "existed" : "created";
}

int HoldEvent(const char* name, bool manualReset, bool initialState)
{
    HANDLE event = CreateEvent(nullptr, manualReset, initialState, name);
    if (!event)
        return 2;
    Say(ExistedWord());
    HoldUntilStdinCloses();
    CloseHandle(event);
    return 0;
}

int SetNamedEvent(const char* name)
{
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
    if (!event || !SetEvent(event))
        return 2;
    CloseHandle(event);
    return 0;
}

int WaitNamedEvent(const char* name, DWORD timeoutMs)
{
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
    if (!event)
        return 2;
    Say("waiting");
    DWORD result = WaitForSingleObject(event, timeoutMs);
    CloseHandle(event);
    return result == WAIT_OBJECT_0 ? 0 : result == WAIT_TIMEOUT ? 1 : 2;
}

int HoldMapping(const char* name, DWORD size, const char* text)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (!mapping)
        return 2;
    const char* word = ExistedWord();
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view)
        return 2;
    std::size_t real = platform::FileMappingSize(mapping);
    if (std::strcmp(word, "created") == 0)
        std::memcpy(view, text, std::min(real, std::strlen(text)));
    Say(std::string(word) + " " + std::to_string(real));
    HoldUntilStdinCloses();
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return 0;
}

int ReadMapping(const char* name)
{
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping)
        return 2;
    std::size_t size = platform::FileMappingSize(mapping);
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (!view)
        return 2;
    Say(std::to_string(size) + " " + std::string(view, strnlen(view, size)));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return 0;
}

// Writes the line the process got, its argv[1...] joined by "|", and its
// working folder, one per line.
int Report(int argc, char** argv)
{
    std::ofstream out(argv[2]);
    out << GetCommandLine() << "\n";
    for (int i = 1; i < argc; ++i)
        out << (i > 1 ? "|" : "") << argv[i];
    char folder[4096] = {};
    out << "\n" << (getcwd(folder, sizeof folder) ? folder : "") << "\n";
    return 0;
}

// Writes the descriptors this process was started with, one per line.
int ListDescriptors(const char* outPath)
{
    std::string found;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return 2;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(folder))
            found += std::string(entry->d_name) + "\n";
    }
    closedir(folder);
    std::ofstream(outPath) << found;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold-event" && argc == 5)
        return HoldEvent(argv[2], std::atoi(argv[3]) != 0, std::atoi(argv[4]) != 0);
    if (command == "set-event" && argc == 3)
        return SetNamedEvent(argv[2]);
    if (command == "wait-event" && argc == 4)
        return WaitNamedEvent(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
    if (command == "hold-mapping" && argc == 5)
        return HoldMapping(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)), argv[4]);
    if (command == "read-mapping" && argc == 3)
        return ReadMapping(argv[2]);
    if (command == "report" && argc >= 3)
        return Report(argc, argv);
    if (command == "list-descriptors" && argc == 3)
        return ListDescriptors(argv[2]);
    if (command == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (command == "terminate-self" && argc == 3)
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(std::atoi(argv[2])));
    if (command == "block") {
        for (;;)
            pause();
    }
    std::fprintf(stderr, "kernel_peer: unknown command\n");
    return 2;
}
