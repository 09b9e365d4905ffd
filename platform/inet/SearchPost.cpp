/*
 * Posts a form body to a server and object over libcurl and keeps only the reply's leading bytes,
 * whatever the status. KeepHead appends each piece libcurl hands over into a ReplyHead until
 * kSearchReplyLimit bytes are held. It then stops the transfer, and that stop counts as success.
 */
#include "platform/inet/SearchPost.h"

#include "platform/inet/HttpPostForm.h"

#include <curl/curl.h>

#include <memory>

namespace platform {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct ReplyHead {
    std::string bytes;
    bool full = false;
};

// head->bytes never grows past the limit, so room cannot underflow. Example: with 200 bytes held
// and a 100-byte piece, 60 bytes are appended and the size reaches 260. full is then set and 0 is
// returned, which libcurl turns into CURLE_WRITE_ERROR.
size_t KeepHead(char* data, size_t size, size_t count, void* context)
{
    auto* head = static_cast<ReplyHead*>(context);
    const size_t room = kSearchReplyLimit - head->bytes.size();
    const size_t bytes = size * count;
    head->bytes.append(data, std::min(room, bytes));
    if (head->bytes.size() >= kSearchReplyLimit) {
        // Enough is here; the rest of the reply is not read.
        head->full = true;
        return 0;
    }
    return bytes;
}

} // namespace

BOOL PostSearchForm(const CString& server, const CString& object, const std::string& body, std::string& reply)
{
    // A slash, blank, line end or "@" in the server name would change which host or path the URL
    // names.
    if (server.IsEmpty() || server.FindOneOf("/ \t\r\n@") >= 0)
        return FALSE;
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return FALSE;
    std::string target = "http://" + server.str();
    // "search.php" becomes "/search.php", and an empty object becomes "/".
    target += object.IsEmpty() || object[0] != '/' ? "/" + object.str() : object.str();
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    // An "Accept:" with no value removes libcurl's own Accept header.
    headers.reset(curl_slist_append(headers.release(), "Accept:"));
    ReplyHead head;
    curl_easy_setopt(handle.get(), CURLOPT_URL, target.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "Travik");
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT_MS, kHttpPostConnectTimeoutMs);
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, kHttpPostTotalTimeoutMs);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, KeepHead);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &head);
    const CURLcode code = curl_easy_perform(handle.get());
    // There is no status check here: any reply that arrived is returned.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && head.full))
        return FALSE;
    reply = std::move(head.bytes);
    return TRUE;
}

} // namespace platform
