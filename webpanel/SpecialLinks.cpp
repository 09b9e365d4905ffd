/*
 * Holds the panel's string rules as pure functions. SpecialLinkOf classifies a navigated address
 * by its ending. SearchBody builds the form body of a search request. SearchResultUrl checks the
 * search service's reply and extracts the address from it.
 */
#include "webpanel/SpecialLinks.h"

#include "platform/base/CodePage.h"
#include "net/helpers/SplitText.h"

#include <cstdlib>
#include <vector>

namespace {

bool EndsWith(const CString& text, const char* ending)
{
    const int length = static_cast<int>(std::char_traits<char>::length(ending));
    return text.GetLength() >= length && text.Right(length) == ending;
}

LPARAM LeadingNumber(const CString& text)
{
    // atoi reads leading decimal digits and gives 0 when there are none; for example "7.project"
    // gives 7.
    return static_cast<LPARAM>(std::atoi(text));
}

} // namespace

std::optional<SpecialLink> SpecialLinkOf(const CString& address)
{
    CString url = address;
    url.Replace("%7c", "|");
    url.Replace("%7C", "|");
    std::vector<CString> parts;
    SplitString(url, parts, "|");
    if (parts.empty())
        parts.push_back(url);
    const bool pindrel = EndsWith(url, "pindrel.project");
    LPARAM value = 0;
    if (pindrel)
        value = parts.size() >= 2 ? LeadingNumber(parts[1]) : 0;
    else
        value = LeadingNumber(parts.back());
    // Tested before ".project", which "pindrel.project" also ends with.
    if (pindrel)
        return SpecialLink { NotifyPindrelProjectLink, value };
    if (EndsWith(url, ".project"))
        return SpecialLink { NotifyProjectLink, value };
    if (EndsWith(url, ".online"))
        return SpecialLink { NotifyOnlineLink, value };
    // A ".commend" link carries 0 even when the address holds a number.
    if (EndsWith(url, ".commend"))
        return SpecialLink { NotifyCommendLink, 0 };
    return std::nullopt;
}

std::string SearchBody(const CString& query)
{
    const std::string utf8 = platform::GbkToUtf8(query.view());
    std::string body = "word=";
    // All other bytes pass through unchanged, including spaces and the UTF-8 bytes of non-ASCII
    // characters.
    for (const char c : utf8) {
        switch (c) {
        case '%':
            body += "%25";
            break;
        case '&':
            body += "%26";
            break;
        case '+':
            body += "%2B";
            break;
        case '=':
            body += "%3D";
            break;
        default:
            body.push_back(c);
        }
    }
    return body;
}

std::optional<CString> SearchResultUrl(std::string_view reply)
{
    // The 260-byte cut comes before the prefix test and also bounds the returned address.
    reply = reply.substr(0, 260);
    if (reply.substr(0, 5) != "bingo")
        return std::nullopt;
    CString url { std::string(reply) };
    url.Replace("bingo", "");
    url.TrimRight("\r\n");
    CString lower = url;
    lower.MakeLower();
    if (lower.Left(7) != "http://" && lower.Left(8) != "https://")
        return std::nullopt;
    return url;
}
