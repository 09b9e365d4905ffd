#pragma once

// The box's web pages on the loopback HTTP server, and its search service.
// The pages are the models the browser control and the browser panel are
// tested with, served from a folder under "/Pages/": pages that load (in
// UTF-8 and in GBK, with images and a table), that open a window, whose
// script throws, that call window.external, that show messages, that hold
// frames and special links; plus three that fail: "/Pages/Missing.html"
// (404), "/Pages/MissingFrame.html" (404) and "/Pages/Silent.html" (accepts
// and never answers).
//
// The search service takes the form POST "word=<query>" (the query's UTF-8
// bytes as they stand) and answers "bingo" + the address of the result page
// for it. Thread-safe; the answers run on the server's connection threads.

#include "tests/support/http/LoopbackHttpServer.h"

#include <mutex>
#include <string>
#include <vector>

namespace outside {

class BoxPages {
public:
    // `folder`: the native folder of the page files; `searchPath`: the
    // object path of the search service.
    BoxPages(std::string folder, std::string searchPath = "/Interfaces/Search.aspx");

    void Install(testsupport::LoopbackHttpServer& server);

    // The queries the search service received, as sent.
    std::vector<std::string> SearchQueries() const;

private:
    std::string m_folder;
    std::string m_searchPath;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_queries;
};

} // namespace outside
