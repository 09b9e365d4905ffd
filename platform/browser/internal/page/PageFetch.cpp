/*
 * Fetches a batch of addresses at once. Resource addresses that name this program are read from
 * its embedded resources, loopback http addresses go through the one curl multi handle the Fetcher
 * owns, and anything else is refused. FetchAll gives each http address a Transfer with its own
 * easy handle and drives the multi loop until all of them finish or Cancel is seen. Finish turns
 * each curl outcome into a FetchStatus, and for a redirect it reconfigures the same handle by hand
 * so that every hop is checked as loopback. Results come back in the order of the input addresses.
 */
#include "platform/browser/internal/page/PageFetch.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/Lock.h"
#include "platform/browser/internal/page/PageUrl.h"
#include "platform/kernel/Module.h"
#include "platform/resources/Resources.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::browser {

namespace {

// curl_global_init must run before any handle is made; call_once makes it run once even when
// several Fetchers are built.
void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-address state. result points into FetchAll's results vector, which is sized up front and
// never resized, so the pointer stays valid; done means the handle is no longer in the multi
// handle.
struct Transfer {
    FetchResult* result = nullptr;
    CURL* easy = nullptr;
    std::string current;
    int redirects = 0;
    bool overflow = false;
    bool done = false;
};

// Returning 0 instead of the byte count makes curl abort the transfer. Finish then maps the set
// overflow flag to TooLarge, so a chunk that would cross kMaxFetchBytes is refused whole rather
// than stored in part.
size_t Collect(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->result->body.size() + bytes > kMaxFetchBytes) {
        transfer->overflow = true;
        return 0;
    }
    transfer->result->body.append(data, bytes);
    return bytes;
}

// The reset wipes every option from the previous hop, and clearing the body keeps a redirect
// response's body out of the next hop's result.
void Configure(Transfer& transfer, long timeoutMs)
{
    CURL* easy = transfer.easy;
    curl_easy_reset(easy);
    transfer.result->body.clear();
    curl_easy_setopt(easy, CURLOPT_URL, transfer.current.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    // Loopback only: no proxy from the environment may route the request
    // elsewhere, and "localhost" never reaches a resolver.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    // Timeouts are then enforced without signals.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed in Finish so that each target can be checked with IsLoopbackHttp
    // before it is requested.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The timeout is set again on each hop, so it bounds one hop, not the whole redirect chain.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // CURLINFO_PRIVATE hands this Transfer back to FetchAll when the handle completes.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFetchBytes));
}

// Reads the first occurrence of the header from the last request's response; returns empty when it
// is missing.
std::string HeaderValue(CURL* easy, const char* name)
{
    curl_header* header = nullptr;
    if (curl_easy_header(easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || header == nullptr)
        return {};
    return header->value;
}

// True when the transfer is finished; false when it was restarted for a
// redirect.
bool Finish(Transfer& transfer, CURLcode code, long timeoutMs)
{
    FetchResult& result = *transfer.result;
    result.finalUrl = transfer.current;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        result.httpStatus = status;
        char* type = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
        result.contentType = type != nullptr ? type : "";
        // A 3xx response without a Location header falls through and is reported as HttpError.
        if (status >= 300 && status < 400) {
            const std::string location = HeaderValue(transfer.easy, "Location");
            if (!location.empty()) {
                const std::string next = ResolveUrl(transfer.current, location);
                if (!IsLoopbackHttp(next)) {
                    result.status = FetchStatus::NotAllowed;
                    return true;
                }
                // With kMaxRedirects at 5, the sixth redirect ends the fetch as Failed.
                if (++transfer.redirects > kMaxRedirects) {
                    result.status = FetchStatus::Failed;
                    return true;
                }
                transfer.current = next;
                // The caller has already taken the handle out of the multi handle; returning false
                // makes it add the handle back, which starts the new hop.
                Configure(transfer, timeoutMs);
                return false;
            }
        }
        result.status = status >= 200 && status < 300 ? FetchStatus::Ok : FetchStatus::HttpError;
        return true;
    }
    // A failed transfer never keeps a partial body.
    result.body.clear();
    if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED)
        result.status = FetchStatus::TooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT)
        result.status = FetchStatus::TimedOut;
    else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST)
        result.status = FetchStatus::NotFound;
    else
        result.status = FetchStatus::Failed;
    return true;
}

} // namespace

struct Fetcher::Impl {
    platform::Lock lock;
    CURLM* multi = nullptr;
};

Fetcher::Fetcher()
    : m_impl(std::make_unique<Impl>())
{
    EnsureCurl();
    // If this returns null, FetchAll ends each http address at once, leaving its status at the
    // default.
    m_impl->multi = curl_multi_init();
}

Fetcher::~Fetcher()
{
    curl_multi_cleanup(m_impl->multi);
}

void Fetcher::Cancel()
{
    // The flag is set before the wakeup, so the woken loop already sees it.
    m_cancelled = true;
    platform::LockGuard guard(m_impl->lock);
    if (m_impl->multi != nullptr)
        curl_multi_wakeup(m_impl->multi);
}

std::vector<FetchResult> Fetcher::FetchAll(const std::vector<std::string>& urls, std::chrono::milliseconds timeout)
{
    std::vector<FetchResult> results(urls.size());
    std::vector<Transfer> transfers(urls.size());
    CURLM* multi = m_impl->multi;
    // The timeout is clamped to at least 1 ms because 0 means no timeout to curl.
    const long timeoutMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, timeout.count()));
    int running = 0;
    for (size_t i = 0; i < urls.size(); ++i) {
        results[i].url = urls[i];
        results[i].finalUrl = urls[i];
        transfers[i].result = &results[i];
        // Resource addresses are read right away and never reach curl.
        if (KindOf(urls[i]) == UrlKind::Resource) {
            results[i].status = ReadResourceUrl(urls[i], results[i].body) ? FetchStatus::Ok : FetchStatus::NotFound;
            transfers[i].done = true;
            continue;
        }
        if (!IsLoopbackHttp(urls[i])) {
            results[i].status = FetchStatus::NotAllowed;
            transfers[i].done = true;
            continue;
        }
        transfers[i].easy = curl_easy_init();
        if (transfers[i].easy == nullptr || multi == nullptr) {
            transfers[i].done = true;
            continue;
        }
        // The fragment is never sent; finalUrl keeps it until Finish overwrites it with the hop's
        // address.
        transfers[i].current = std::string(WithoutFragment(urls[i]));
        Configure(transfers[i], timeoutMs);
        curl_multi_add_handle(multi, transfers[i].easy);
        ++running;
    }
    while (running > 0 && !m_cancelled) {
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;
            // The handle must leave the multi handle before Finish reconfigures it.
            curl_multi_remove_handle(multi, message->easy_handle);
            if (Finish(*transfer, code, timeoutMs)) {
                transfer->done = true;
                --running;
            } else {
                curl_multi_add_handle(multi, transfer->easy);
            }
        }
        // Waits up to 100 ms, or less when there is socket activity or a wakeup from Cancel.
        if (running > 0 && !m_cancelled)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (Transfer& transfer : transfers) {
        if (transfer.easy == nullptr)
            continue;
        // Handles still running after a cancel are taken out and reported as Cancelled with no
        // body.
        if (!transfer.done) {
            curl_multi_remove_handle(multi, transfer.easy);
            transfer.result->status = FetchStatus::Cancelled;
            transfer.result->body.clear();
        }
        curl_easy_cleanup(transfer.easy);
    }
    return results;
}

namespace {

// The program's file as an address names it: the folder and name as they
// stand, the ending in any case.
bool NamesProgram(std::string_view module)
{
    // A result equal to the buffer size means the path was cut short, so it never matches.
    char path[1024] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (length == 0 || length >= sizeof(path))
        return false;
    const std::string_view program(path, length);
    const size_t dot = program.rfind('.');
    const size_t moduleDot = module.rfind('.');
    if (dot == std::string_view::npos || moduleDot == std::string_view::npos)
        return module == program;
    // Folder and name must match exactly, and only the extension ignores case. For example, an
    // address naming "C:\app\Viewer.exe" matches a program at "C:\app\Viewer.EXE" but not one at
    // "C:\App\Viewer.exe".
    return program.substr(0, dot) == module.substr(0, moduleDot)
        && platform::EqualsIgnoringAsciiCase(program.substr(dot), module.substr(moduleDot));
}

} // namespace

bool ReadResourceUrl(const std::string& url, std::string& bytes)
{
    const auto parsed = ParseResourceUrl(url);
    if (!parsed || !NamesProgram(parsed->module))
        return false;
    std::string type;
    std::string name = parsed->resource;
    // The resource part is "type/name" or just "name"; with no type given, RT_HTML is looked up.
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
        type = name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    LPCSTR typeId = RT_HTML;
    if (!type.empty()) {
        // A type of up to five digits is a numeric type id, so "23/page.htm" looks up type 23 with
        // the name "page.htm"; any other type is used as a type name.
        const bool number = type.find_first_not_of("0123456789") == std::string::npos && type.size() <= 5;
        typeId = number ? MAKEINTRESOURCE(std::atoi(type.c_str())) : type.c_str();
    }
    // A null module searches the running program's own image.
    HRSRC resource = FindResourceA(nullptr, name.c_str(), typeId);
    if (resource == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* data = LockResource(loaded);
    if (data == nullptr)
        return false;
    bytes.assign(static_cast<const char*>(data), SizeofResource(nullptr, resource));
    return true;
}

} // namespace platform::browser
