/*
 * Runs one navigation's loading on the job's worker thread. The page is fetched first, except
 * about:blank, which is made up empty, and is then decoded and parsed. Its style sheets follow in
 * up to two rounds, so that their imports and url() images are known. Images, external scripts and
 * frames go last in one batch. All batches share one budget of kMaxPageResources addresses and one
 * Fetcher, so the destructor's Cancel stops whichever batch is running.
 */
#include "platform/browser/internal/page/PageLoadJob.h"

#include "platform/browser/internal/page/PageCharset.h"
#include "platform/window/core/Messaging.h"

#include <algorithm>

namespace platform::browser {

// The worker starts in the last initializer, and m_thread is also the last member declared, so Run
// never sees an unbuilt member.
PageLoadJob::PageLoadJob(HWND notify, UINT message, std::uint64_t id, std::string url, std::chrono::milliseconds timeout)
    : m_notify(notify)
    , m_message(message)
    , m_id(id)
    , m_url(std::move(url))
    , m_timeout(timeout)
    , m_thread([this] { Run(); })
{
}

PageLoadJob::~PageLoadJob()
{
    // Cancel comes before join so that a running batch ends at once instead of waiting out its
    // time-out.
    m_fetcher.Cancel();
    m_thread.join();
}

void PageLoadJob::Run()
{
    if (m_url == "about:blank") {
        m_result.page.url = m_url;
        m_result.page.finalUrl = m_url;
        m_result.page.status = FetchStatus::Ok;
    } else {
        m_result.page = std::move(m_fetcher.FetchAll({ m_url }, m_timeout).front());
    }
    if (m_result.page.status == FetchStatus::Ok) {
        const std::string text = DecodePage(m_result.page.body, m_result.page.contentType);
        m_result.source = ParsePage(text, m_result.page.finalUrl);
        size_t budget = kMaxPageResources;
        // Fetches at most the remaining budget of urls, appends their results and returns the
        // index in resources of this batch's first result; e.g. with 3 results already held and 5
        // urls passed, it returns 3.
        auto fetch = [&](std::vector<std::string> urls) {
            urls.resize(std::min(urls.size(), budget));
            budget -= urls.size();
            std::vector<FetchResult> fetched = m_fetcher.FetchAll(urls, m_timeout);
            for (FetchResult& result : fetched)
                m_result.resources.push_back(std::move(result));
            return m_result.resources.size() - urls.size();
        };
        // Style sheets first: what they import and the images they name
        // are only known once they are here.
        std::vector<std::string> images = m_result.source.images;
        std::vector<std::string> sheets = m_result.source.styleSheets;
        // Two rounds: the page's own sheets, then what they import; imports found in the second
        // round are gathered but not fetched.
        for (int level = 0; level < 2 && !sheets.empty() && !m_fetcher.Cancelled(); ++level) {
            const size_t first = fetch(sheets);
            sheets.clear();
            for (size_t i = first; i < m_result.resources.size(); ++i) {
                const FetchResult& sheet = m_result.resources[i];
                if (sheet.status != FetchStatus::Ok)
                    continue;
                const CssReferences references = FindCssReferences(DecodePage(sheet.body, sheet.contentType), sheet.finalUrl);
                for (const std::string& url : references.imports)
                    sheets.push_back(url);
                for (const std::string& url : references.urls) {
                    if (std::find(images.begin(), images.end(), url) == images.end())
                        images.push_back(url);
                }
            }
        }
        std::vector<std::string> rest = images;
        for (const PageScript& script : m_result.source.scripts) {
            if (!script.source.empty())
                rest.push_back(script.source);
        }
        for (const std::string& frame : m_result.source.frames)
            rest.push_back(frame);
        if (!rest.empty() && !m_fetcher.Cancelled())
            fetch(rest);
    }
    PostMessage(m_notify, m_message, static_cast<WPARAM>(m_id), 0);
}

} // namespace platform::browser
