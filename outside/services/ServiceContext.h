#pragma once

// The box's services program: one HTTP server on 127.0.0.1 that serves a
// data folder and the box's form services. Each family of services installs
// its routes through one function that takes this context.
//
// To add a service: write `Install<Name>(ServiceContext&)` in a file of its
// own, declare it here and add it to the table in ServicesMain.cpp. Routes
// match exact paths; whatever no route takes is a file of the data folder.
// A key part or any other value the service needs is a setting
// (`settings.Get`, [Settings] of the data folder's "services.ini"), with the
// system's built-in value as the fallback. What a service receives goes to
// the journal, where tests and the demo read it.

#include "outside/services/Journal.h"
#include "outside/services/ServiceSettings.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace outside {

struct ServiceContext {
    testsupport::LoopbackHttpServer& server;
    std::filesystem::path dataFolder;
    ServiceSettings settings;
    Journal& journal;
    // Objects the routes use, kept as long as the server runs.
    std::vector<std::shared_ptr<void>> keep;
};

// The statistics and user-list form services.
void InstallFormServices(ServiceContext& context);
// The information window's tool-version service.
void InstallToolVersionService(ServiceContext& context);
// The browser panel's never-answering page and its search service.
void InstallBrowserServices(ServiceContext& context);
// The files of the data folder, with the rules of "services.ini".
void InstallDataFolder(ServiceContext& context);

} // namespace outside
