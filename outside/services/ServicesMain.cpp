// BoxServices: the box's web services on 127.0.0.1, for tests and the demo.
//
//   BoxServices --data <folder> [--port <n>] [--port-file <file>] [--journal <folder>]
//
// Serves the data folder (catalogue entries, icons, packages, pages) and the
// form services. --port 0 (the default) takes any free port; the port in use
// is printed on the first line of standard output and, with --port-file,
// written to that file once the server accepts, so a caller can wait for the
// file. Runs until SIGTERM or SIGINT, or until the process that started it
// ends.

#include "outside/services/ServiceContext.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using ServiceInstaller = void (*)(outside::ServiceContext&);

// Every family of services; add new ones here (see ServiceContext.h).
constexpr ServiceInstaller kServices[] = {
    outside::InstallFormServices,
    outside::InstallToolVersionService,
    outside::InstallBrowserServices,
    outside::InstallDataFolder,
};

struct Options {
    std::filesystem::path data;
    int port = 0;
    std::filesystem::path portFile;
    std::filesystem::path journal;
};

int Usage()
{
    std::cerr << "usage: BoxServices --data <folder> [--port <n>] [--port-file <file>] [--journal <folder>]\n";
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--data")
            options.data = value;
        else if (name == "--port")
            options.port = std::atoi(value);
        else if (name == "--port-file")
            options.portFile = value;
        else if (name == "--journal")
            options.journal = value;
        else
            return false;
    }
    return argc % 2 == 1 && !options.data.empty() && options.port >= 0 && options.port <= 65535;
}

// Written whole under another name first, so a reader never sees half.
bool WritePortFile(const std::filesystem::path& file, int port)
{
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial);
        out << port << '\n';
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    if (!std::filesystem::is_directory(options.data)) {
        std::cerr << "BoxServices: no data folder " << options.data << "\n";
        return 1;
    }
    // A demo or test that dies must not leave its services behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 1;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        testsupport::LoopbackHttpServer server(static_cast<std::uint16_t>(options.port));
        outside::Journal journal(options.journal);
        outside::ServiceContext context {
            server,
            std::filesystem::absolute(options.data),
            outside::ServiceSettings::Read(options.data / outside::kSettingsFileName),
            journal,
            {},
        };
        for (ServiceInstaller install : kServices)
            install(context);

        std::cout << server.Port() << std::endl;
        if (!options.portFile.empty() && !WritePortFile(options.portFile, server.Port())) {
            std::cerr << "BoxServices: cannot write " << options.portFile << "\n";
            return 1;
        }
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    } catch (const std::exception& error) {
        std::cerr << "BoxServices: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
