#pragma once

// Fetching the bytes of pages and of what they load. http goes over
// loopback only (anything else fails without a connection attempt, and a
// redirect elsewhere fails too); "res://" reads a resource of a module of
// the process. Several fetches run at once on the calling thread, which
// blocks until all are done, the time-out passes or another thread cancels.
//
// Limits, so that hostile pages stay bounded: each body at most
// `kMaxFetchBytes`, at most `kMaxRedirects` redirects per address.

#include "platform/base/WinTypes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::browser {

constexpr size_t kMaxFetchBytes = 4 * 1024 * 1024;
constexpr int kMaxRedirects = 10;

enum class FetchStatus {
    Ok,          // a 2xx answer (or a resource)
    HttpError,   // an answer with another status
    NotAllowed,  // not a loopback http or a resource address
    NotFound,    // no such resource, or no connection
    TooLarge,
    TimedOut,
    Cancelled,
    Failed,      // anything else below HTTP
};

struct FetchResult {
    std::string url;       // as asked for
    std::string finalUrl;  // after redirects
    FetchStatus status = FetchStatus::Failed;
    long httpStatus = 0;
    std::string contentType;
    std::string body;
};

// One fetch session; `Cancel` may be called from any thread and ends every
// running fetch with `Cancelled` at once.
class Fetcher {
public:
    Fetcher();
    ~Fetcher();
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // Results in the order of `urls`. `timeout` bounds the whole batch.
    std::vector<FetchResult> FetchAll(const std::vector<std::string>& urls, std::chrono::milliseconds timeout);
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::atomic<bool> m_cancelled { false };
};

// The bytes of a resource address; false when the module or the resource is
// unknown. The module part must name the program's file or the file of a
// module whose resource table is loaded; the ending's case is ignored.
bool ReadResourceUrl(const std::string& url, std::string& bytes);

} // namespace platform::browser
