// Reading what comes from outside: URLs, response heads, their dates and
// redirect locations. Everything here is bounded by the text's length.

#include "net/download/HttpDownload.h"

#include "net/download/internal/ResponseHead.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

constexpr std::string_view kHttpScheme = "http://";
constexpr int kDefaultPort = 80;
// Cap for DecimalValue: with it, value * 10 + 9 stays far inside long, and a cast of the result to
// int keeps its value.
constexpr long kDecimalClamp = 1'000'000'000;

bool IsSchemeChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.';
}

// Length of a leading "scheme://", or 0 when the text has none.
std::size_t SchemePrefixLength(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && IsSchemeChar(text[i]))
        ++i;
    return text.substr(i, 3) == "://" ? i + 3 : 0;
}

std::string_view TrimmedView(std::string_view text)
{
    // The six ASCII blanks are stripped from both ends; an all-blank text becomes empty.
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The leading decimal number as atoi reads it (blanks and a sign allowed),
// clamped so that no caller overflows; 0 when there is none.
long DecimalValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(kDecimalClamp, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

// A non-negative length: its leading digits, or 0.
std::int64_t LengthValue(std::string_view text)
{
    constexpr std::int64_t kLimit = INT64_MAX / 10 - 10;
    std::int64_t value = 0;
    for (char ch : text) {
        // No blanks or sign are skipped, so callers trim first; "1234abc" gives 1234. Once the
        // value passes kLimit the loop stops and keeps the digits read so far, so a longer number
        // is cut short instead of overflowing.
        if (!std::isdigit(static_cast<unsigned char>(ch)) || value > kLimit)
            break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

} // namespace

BOOL CHttpDownload::SplitUrl(const CString& url, CString& host, CString& path, int& port) const
{
    // The outputs are cleared first, so on a FALSE result the host and path are empty and the port
    // is 0.
    host.Empty();
    path.Empty();
    port = 0;
    std::string_view text = TrimmedView(url.view());
    std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || !platform::EqualsIgnoringAsciiCase(text.substr(0, schemeEnd + 3), kHttpScheme))
        return FALSE;
    std::string_view rest = text.substr(schemeEnd + 3);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return FALSE;
    std::string_view authority = rest.substr(0, slash);
    int parsedPort = kDefaultPort;
    std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        std::string_view digits = authority.substr(colon + 1);
        // At most five digits, so DecimalValue cannot clamp here; "h:" with no digits or "h:80a"
        // fails.
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
            return FALSE;
        parsedPort = static_cast<int>(DecimalValue(digits));
        if (parsedPort < 1 || parsedPort > 65535)
            return FALSE;
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        return FALSE;
    host = CString(authority);
    path = CString(rest.substr(slash));
    port = parsedPort;
    return TRUE;
}

bool CHttpDownload::SetCurrentUrl(const CString& url)
{
    CString host;
    CString path;
    int port = 0;
    // Nothing is changed unless the whole URL splits, so a bad redirect leaves the current URL,
    // host, path and port as they were.
    if (!SplitUrl(url, host, path, port))
        return false;
    m_currentUrl = url;
    m_currentUrl.Trim();
    m_host = host;
    m_path = path;
    m_port = port;
    return true;
}

int CHttpDownload::FollowLocation(const CString& received)
{
    CString location = received;
    // A location that carries its own scheme replaces the whole URL.
    if (std::size_t scheme = SchemePrefixLength(location.view())) {
        // Only plain HTTP is followed; any other scheme is no place to go.
        if (!platform::EqualsIgnoringAsciiCase(location.view().substr(0, scheme), kHttpScheme))
            return RESPONSE_HTTP;
        return SetCurrentUrl(location) ? RESPONSE_REDIRECT : RESPONSE_HTTP;
    }
    // In a relative location backslashes count as path separators.
    location.Replace('\\', '/');
    std::size_t authorityStart = SchemePrefixLength(m_currentUrl.view());
    int pathStart = m_currentUrl.Find('/', static_cast<int>(authorityStart));
    if (pathStart < 0)
        return RESPONSE_HTTP;
    // A location starting with a slash keeps the current scheme and host and replaces the whole
    // path.
    if (location.GetLength() > 0 && location[0] == '/')
        return SetCurrentUrl(m_currentUrl.Left(pathStart) + location) ? RESPONSE_REDIRECT : RESPONSE_HTTP;

    int upLevels = 0;
    // Each "../" counts one level up, and the text up to and including it is dropped, so "../../x"
    // leaves "x" with upLevels 2.
    for (int found; (found = location.Find("../")) >= 0;) {
        location = location.Mid(found + 3);
        ++upLevels;
    }
    // Each cut drops the last component; the cuts stop at the host, never
    // eating into it.
    CString base = m_currentUrl;
    for (int cut = 0; cut <= upLevels; ++cut) {
        int slash = base.ReverseFind('/');
        if (slash < pathStart)
            return RESPONSE_HTTP;
        base = base.Left(slash);
    }
    return SetCurrentUrl(base + "/" + location) ? RESPONSE_REDIRECT : RESPONSE_HTTP;
}

int CHttpDownload::ParseResponse(const CString& head, std::int64_t& contentLength, int& status, std::time_t& lastModified)
{
    contentLength = 0;
    status = 0;
    // Without a Last-Modified header the file counts as changed now.
    lastModified = platform::CurrentTime();
    CString lowered = head;
    // The lowered copy lets header names match without regard to case.
    lowered.MakeLower();
    std::string_view lower = lowered.view();

    std::size_t firstLineEnd = lower.find("\r\n");
    if (firstLineEnd == std::string_view::npos)
        return RESPONSE_HTTP;
    std::string_view statusLine = TrimmedView(lower.substr(0, firstLineEnd));
    std::size_t firstSpace = statusLine.find(' ');
    // The status is the text between the first two spaces: "HTTP/1.1 200 OK" gives 200, while
    // "HTTP/1.1 200" with no reason text fails here.
    std::size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace : statusLine.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos)
        return RESPONSE_HTTP;
    status = static_cast<int>(DecimalValue(statusLine.substr(firstSpace + 1, secondSpace - firstSpace - 1)));
    // As unsigned, a negative status becomes very large and falls to the last branch,
    // RESPONSE_NETWORK; any status below 300, 0 and 1xx included, is treated as a success.
    unsigned int statusClass = static_cast<unsigned int>(status);

    std::string_view value;
    if (statusClass < 300) {
        // A success without Content-Length is not usable.
        if (FindHeaderValue(lower, "content-length:", value) == std::string_view::npos)
            return RESPONSE_HTTP;
        contentLength = LengthValue(TrimmedView(value));
        if (FindHeaderValue(lower, "last-modified:", value) != std::string_view::npos)
            lastModified = ParseHttpDate(CString(TrimmedView(value)));
        return RESPONSE_USABLE;
    }
    if (statusClass < 400) {
        std::size_t offset = FindHeaderValue(lower, "location:", value);
        if (offset == std::string_view::npos)
            return RESPONSE_HTTP;
        // The value is cut from the original head at the offset found in the lowered copy, so the
        // location keeps its case; FollowLocation then decides between RESPONSE_REDIRECT and
        // RESPONSE_HTTP.
        return FollowLocation(CString(TrimmedView(head.view().substr(offset, value.size()))));
    }
    // 4xx is an HTTP failure, 5xx and above a network failure.
    return statusClass < 500 ? RESPONSE_HTTP : RESPONSE_NETWORK;
}

std::time_t CHttpDownload::ParseHttpDate(const CString& text) const
{
    static constexpr std::array<std::string_view, 12> kMonths { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    std::string_view all = text.view();
    std::size_t comma = all.find(',');
    // Only the form with a weekday and a comma is read; any other text counts as now.
    if (comma == std::string_view::npos)
        return platform::CurrentTime();
    std::string_view date = all.substr(comma + 1);
    while (!date.empty() && (date.front() == ' ' || date.front() == '\t'))
        date.remove_prefix(1);
    auto part = [](std::string_view source, std::size_t first, std::size_t count) {
        return first < source.size() ? source.substr(first, count) : std::string_view();
    };

    // Fixed offsets after the comma: day at 0-1, month name at 3-5, year from 6 to the next blank,
    // then hour, minute and second at 0, 3 and 6 of the clock text.
    int day = static_cast<int>(DecimalValue(part(date, 0, 2)));
    std::string monthText = platform::AsciiLowered(part(date, 3, 3));
    auto month = std::find(kMonths.begin(), kMonths.end(), monthText);
    // An unknown month name reads as January instead of failing.
    int monthNumber = month == kMonths.end() ? 1 : static_cast<int>(month - kMonths.begin()) + 1;

    std::string_view rest = part(date, 6, std::string_view::npos);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    std::size_t blank = rest.find_first_of(" \t");
    // With no blank after the year, the year falls back to 2000 and all of the rest is read as the
    // clock.
    int year = blank == std::string_view::npos ? 2000 : static_cast<int>(DecimalValue(rest.substr(0, blank)));
    std::string_view clock = blank == std::string_view::npos ? rest : rest.substr(blank + 1);
    int hour = static_cast<int>(DecimalValue(part(clock, 0, 2)));
    int minute = static_cast<int>(DecimalValue(part(clock, 3, 2)));
    int second = static_cast<int>(DecimalValue(part(clock, 6, 2)));

    // HTTP dates are GMT; fields out of their range carry over as they do
    // for any calendar time.
    std::tm fields {};
    // The clamp keeps the year passed to timegm within 1..9999 whatever DecimalValue returned.
    fields.tm_year = std::clamp(year, 1, 9999) - 1900;
    fields.tm_mon = monthNumber - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    std::time_t result = timegm(&fields);
    // timegm reports failure as -1, which then reads as now.
    return result == -1 ? platform::CurrentTime() : result;
}
