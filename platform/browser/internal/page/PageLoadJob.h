#pragma once

// One navigation's loading, on a worker thread of its own: the page, then
// its style sheets (and what they import), then its images, scripts and
// frames, each batch fetched at once. When done it posts `message` with its
// id to the window that started it; the result is then the starter's to
// read. Destroying the job cancels its fetches at once and joins the
// worker, so nothing outlives the job.

#include "platform/base/WinTypes.h"
#include "platform/browser/internal/page/PageFetch.h"
#include "platform/browser/internal/page/PageSource.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace platform::browser {

// At most this many addresses are fetched for one page besides itself.
constexpr size_t kMaxPageResources = 200;

struct PageLoad {
    FetchResult page;
    // The page as the engine will read it (when the page loaded).
    PageSource source;
    // Every fetched resource, loaded or not, frames included.
    std::vector<FetchResult> resources;
};

class PageLoadJob {
public:
    PageLoadJob(HWND notify, UINT message, std::uint64_t id, std::string url, std::chrono::milliseconds timeout);
    ~PageLoadJob();
    PageLoadJob(const PageLoadJob&) = delete;
    PageLoadJob& operator=(const PageLoadJob&) = delete;

    std::uint64_t Id() const { return m_id; }
    const std::string& Url() const { return m_url; }
    // Only after the done message arrived.
    PageLoad& Result() { return m_result; }

private:
    void Run();

    HWND m_notify;
    UINT m_message;
    std::uint64_t m_id;
    std::string m_url;
    std::chrono::milliseconds m_timeout;
    Fetcher m_fetcher;
    PageLoad m_result;
    std::thread m_thread;
};

} // namespace platform::browser
