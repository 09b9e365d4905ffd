/*
 * Sends one form POST over libcurl and returns the first line of a successful reply. SplitUrl
 * checks and splits the address, and the address is then rebuilt with an explicit port. A fresh
 * easy handle and header list carry the request, and both are freed by unique_ptr deleters.
 * FirstLineReader collects the body up to its first line feed and stops the transfer there. The
 * result code, the reader's state and the response status together decide success.
 */
#include "platform/inet/HttpPostForm.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/CodePage.h"
#include "platform/base/DebugOutput.h"
#include "platform/inet/internal/FirstLineReader.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

struct ServerAddress {
    std::string host;
    int port = 80;
    std::string object;
};

// "http://host[:port][/path]"; the scheme in any case. An empty host, or a
// port that is empty, not a number or outside 1-65535, does not parse.
std::optional<ServerAddress> SplitUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "http://";
    if (!platform::StartsWithIgnoringAsciiCase(url, kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    const size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    ServerAddress address;
    address.object = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    const size_t colon = authority.find(':');
    address.host = std::string(authority.substr(0, colon));
    if (address.host.empty())
        return std::nullopt;
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        // More than five digits is rejected before summing, so the int cannot overflow: the sum is
        // at most 99999, and its range is checked afterwards.
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        int port = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9')
                return std::nullopt;
            port = port * 10 + (ch - '0');
        }
        if (port < 1 || port > 65535)
            return std::nullopt;
        address.port = port;
    }
    return address;
}

void InitialiseCurlOnce()
{
    static std::once_flag once;
    // curl_global_init runs a single time across all threads, before any easy handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

BOOL HttpPostForm(const CString& url, const CString& body, CString& firstLine)
{
    const auto address = SplitUrl(url.view());
    if (!address) {
        DebugPrintf("%s", GBK("不是有效有网络地址"));
        return FALSE;
    }
    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        DebugPrintf("%s", GBK("连接服务器失败"));
        return FALSE;
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    // The empty "Expect:" removes the Expect header that libcurl would otherwise add to a POST.
    for (const char* header : { "Content-Type: application/x-www-form-urlencoded", "Accept: */*", "Expect:" }) {
        curl_slist* grown = curl_slist_append(headers.get(), header);
        if (!grown) {
            DebugPrintf("%s", GBK("找不到网络地址"));
            return FALSE;
        }
        // curl_slist_append returns the list's head, so the old owner is released rather than
        // freed before it takes the list back. On a failed append the unique_ptr still owns the
        // list built so far.
        headers.release();
        headers.reset(grown);
    }

    const std::string target = "http://" + address->host + ":" + std::to_string(address->port) + address->object;
    platform::FirstLineReader reader(platform::kHttpPostReplyLineLimit);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl sends these bytes without copying them, so body must outlive curl_easy_perform,
    // which it does as a reference held for the whole call. The explicit size lets zero bytes in
    // the body go out.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.GetString());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.GetLength()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Travik");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, platform::kHttpPostConnectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, platform::kHttpPostTotalTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &platform::FirstLineReader::Write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reader);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The reader returns 0 at the line feed, which libcurl reports as CURLE_WRITE_ERROR. The
    // complete flag tells this stop apart from a line that grew past its limit.
    const bool stoppedAtLineEnd = result == CURLE_WRITE_ERROR && reader.complete;
    if (result != CURLE_OK && !stoppedAtLineEnd) {
        if (status == 0 && (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST
                || result == CURLE_COULDNT_RESOLVE_PROXY || result == CURLE_OPERATION_TIMEDOUT))
            DebugPrintf("%s", GBK("连接服务器失败"));
        return FALSE;
    }
    // The status is checked even after an early stop, because the headers arrive before the body
    // the reader saw.
    if (status < 200 || status > 299) {
        DebugPrintf("error:%d", static_cast<int>(status));
        return FALSE;
    }
    // A CRLF reply leaves a carriage return behind: "OK\r\n" is read as "OK\r" and returned as
    // "OK".
    if (!reader.line.empty() && reader.line.back() == '\r')
        reader.line.pop_back();
    firstLine = CString(std::move(reader.line));
    return TRUE;
}
