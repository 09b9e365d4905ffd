#include "platform/browser/internal/page/PageUrl.h"

#include "platform/base/AsciiCase.h"

#include <curl/curl.h>

#include <memory>

namespace platform::browser {

namespace {

// "scheme:" with a letter first and two or more characters, as addresses
// (not drive letters) have.
bool HasScheme(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::string Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    // The text libcurl returns is its own allocation and must go back through curl_free; an empty
    // string stands for any failure.
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string value(text);
    curl_free(text);
    return value;
}

} // namespace

UrlKind KindOf(std::string_view url)
{
    if (platform::StartsWithIgnoringAsciiCase(url, "http://"))
        return UrlKind::Http;
    if (platform::StartsWithIgnoringAsciiCase(url, "res://"))
        return UrlKind::Resource;
    return UrlKind::Other;
}

std::string_view WithoutFragment(std::string_view url)
{
    const size_t hash = url.find('#');
    return hash == std::string_view::npos ? url : url.substr(0, hash);
}

std::optional<ResourceUrl> ParseResourceUrl(std::string_view url)
{
    if (KindOf(url) != UrlKind::Resource)
        return std::nullopt;
    const std::string_view rest = WithoutFragment(url.substr(6));
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= rest.size())
        return std::nullopt;
    return ResourceUrl { std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1)) };
}

std::string ResolveUrl(std::string_view base, std::string_view reference)
{
    if (HasScheme(reference) || base.empty())
        return std::string(reference);
    if (KindOf(base) == UrlKind::Resource) {
        const auto parsed = ParseResourceUrl(base);
        if (!parsed)
            return {};
        std::string_view path = reference;
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
        if (path.empty())
            return {};
        return "res://" + parsed->module + "/" + std::string(path);
    }
    if (KindOf(base) != UrlKind::Http)
        return std::string(reference);
    UrlHandle url(curl_url());
    if (!url)
        return {};
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK)
        return {};
    // Setting a second URL on a handle that already holds one resolves it against the first;
    // CURLU_ALLOW_SPACE lets references with spaces through.
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(reference).c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK)
        return {};
    return Part(url.get(), CURLUPART_URL);
}

bool IsLoopbackHttp(std::string_view address)
{
    if (KindOf(address) != UrlKind::Http)
        return false;
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return false;
    if (!Part(url.get(), CURLUPART_USER).empty())
        return false;
    const std::string host = platform::AsciiLowered(Part(url.get(), CURLUPART_HOST));
    return host == "127.0.0.1" || host == "localhost";
}

} // namespace platform::browser
