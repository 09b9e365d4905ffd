// The request step: one connection, one request, one response head.

#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "net/download/internal/Base64.h"
#include "net/download/internal/ResponseHead.h"
#include "platform/files/FileApi.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace {

constexpr std::size_t kRingCapacity = 10240;
constexpr int kRedirectLimit = 10;
constexpr int kResendLimit = 20;

// The "user:password" pair, base64-encoded, as the Basic scheme sends it.
CString BasicCredentials(const CString& user, const CString& password)
{
    return CString(Base64Encode((user + ":" + password).view()));
}

// "host" or "host:port" in lower case, for telling hosts apart.
CString Authority(const CString& host, int port)
{
    CString authority;
    // The port is always included, so host "H" on port 80 gives "h:80".
    authority.Format("%s:%d", host.GetString(), port);
    authority.MakeLower();
    return authority;
}

// "Wdy, DD Mon YYYY HH:MM:SS GMT", the form servers send and compare.
CString HttpDate(std::time_t time)
{
    static constexpr std::array<const char*, 7> kDays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr std::array<const char*, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::tm fields {};
    // A time gmtime_r cannot break down yields an empty string.
    if (!gmtime_r(&time, &fields))
        return CString();
    CString text;
    // The modulo keeps each index inside its table.
    text.Format("%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[static_cast<std::size_t>(fields.tm_wday) % 7], fields.tm_mday,
        kMonths[static_cast<std::size_t>(fields.tm_mon) % 12], fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

} // namespace

int CHttpDownload::SendRequest(BOOL head)
{
    switch (RunRequest(head)) {
    case Step::Ready:
        return REQUEST_READY;
    case Step::Network:
        return REQUEST_NETWORK;
    case Step::Cancelled:
        return REQUEST_CANCELLED;
    case Step::Http:
        return REQUEST_HTTP;
    case Step::GiveUp:
        // A give-up keeps its cause in m_giveUp, which picks between the two request codes.
        return m_giveUp == DOWNLOAD_NETWORK_FAILURE ? REQUEST_NETWORK : REQUEST_HTTP;
    }
    return REQUEST_HTTP;
}

void CHttpDownload::CloseConnection()
{
    // The ring is dropped before its socket is closed.
    m_ring.reset();
    CloseSocketGracefully(m_socket, CloseMode::Hard);
    m_socket = INVALID_SOCKET;
}

CString CHttpDownload::BuildRequest(BOOL head, bool& rangeSent)
{
    const char* verb = head ? "HEAD " : "GET ";
    // Spaces are escaped in the member itself, so the change outlasts this request.
    m_path.Replace(" ", "%20");
    CString request;
    if (m_proxy.type == PROXY_HTTP) {
        // The proxy form names the whole URL; its path is escaped the same way.
        int pathStart = m_currentUrl.Find('/', static_cast<int>(m_currentUrl.Find("://") + 3));
        request = verb + m_currentUrl.Left(pathStart) + m_path + " HTTP/1.1\r\n";
        if (m_proxy.authenticate)
            request += "Proxy-Authorization: Basic " + BasicCredentials(m_proxy.user, m_proxy.password) + "\r\n";
    } else {
        request = verb + m_path + " HTTP/1.1\r\n";
    }
    // Credentials for the server go only to the server the caller named.
    if (m_serverAuthentication && Authority(m_host, m_port) == m_authority)
        request += "Authorization: Basic " + BasicCredentials(m_serverUser, m_serverPassword) + "\r\n";
    request += "Accept: */*\r\nCache-Control: no-cache\r\nConnection: Keep-Alive\r\n";
    request += "Host: " + m_host + "\r\nPragma: no-cache\r\n";
    rangeSent = false;
    // m_force skips resuming; otherwise a non-empty partial file asks for the bytes from its size
    // on.
    if (!m_force) {
        if (auto size = net::DownloadFileSize(m_partial)) {
            m_bytesInFile = *size;
            if (m_bytesInFile > 0) {
                // The partial file carries the Last-Modified of the file it
                // came from; the server sends the rest only for that file.
                m_partialModified = net::DownloadFileModifiedTime(m_partial).value_or(0);
                CString range;
                // For a 500-byte partial file this is "Range: bytes=500-".
                range.Format("Range: bytes=%lld-\r\n", static_cast<long long>(m_bytesInFile));
                request += range;
                request += "If-Range: " + HttpDate(m_partialModified) + "\r\n";
                // rangeSent tells RunRequest how to read the status: only a range request can
                // resume.
                rangeSent = true;
            }
        }
    }
    request += "User-Agent: " + m_userAgent + "\r\n\r\n";
    return request;
}

CHttpDownload::Step CHttpDownload::RunRequest(BOOL head)
{
    for (;;) {
        // Each pass starts over on a fresh socket and ring, so a resend, a redirect or a restart
        // from nothing all reconnect, to the host SetCurrentUrl may have just changed.
        m_bytesInFile = 0;
        m_contentLength = 0;
        m_responseHead.Empty();

        CloseConnection();
        m_socket = CreateTcpSocket();
        m_ring = CreateReceiveRing(m_socket, kRingCapacity);
        // A null ring (an invalid socket or no memory) ends as an HTTP failure.
        if (!m_ring)
            return Step::Http;
        if (IsCancelled())
            return Step::Cancelled;
        switch (ConnectForRequest(*m_ring, m_proxy, m_host, m_port, m_timeouts)) {
        case ConnectOutcome::Connected:
            break;
        case ConnectOutcome::NetworkFailure:
            return Step::Network;
        case ConnectOutcome::Unusable:
            return Step::Http;
        }
        if (IsCancelled())
            return Step::Cancelled;

        bool rangeSent = false;
        CString request = BuildRequest(head, rangeSent);
        std::size_t size = static_cast<std::size_t>(request.GetLength());
        // A short send that timed out is retried on a new connection; m_resends is a member and
        // counts across passes, so after kResendLimit retries the download gives up as a network
        // failure. Any other send error is a network failure at once.
        if (SendAll(m_socket, request.GetString(), size, m_timeouts.sendMs) < size) {
            if (GetSocketError() != WSAETIMEDOUT)
                return Step::Network;
            if (++m_resends > kResendLimit) {
                m_giveUp = DOWNLOAD_NETWORK_FAILURE;
                return Step::GiveUp;
            }
            continue;
        }
        if (IsCancelled())
            return Step::Cancelled;

        switch (ReadResponseHead(*m_ring, m_timeouts.receiveMs, m_responseHead)) {
        case HeadRead::Complete:
            break;
        case HeadRead::Failed:
            return Step::Network;
        case HeadRead::TooLong:
            m_giveUp = DOWNLOAD_HTTP_FAILURE;
            return Step::GiveUp;
        }
        int status = 0;
        // A redirect has already moved m_currentUrl, m_host, m_path and m_port through
        // FollowLocation.
        switch (ParseResponse(m_responseHead, m_contentLength, status, m_lastModified)) {
        case RESPONSE_USABLE:
            break;
        case RESPONSE_NETWORK:
            return Step::Network;
        case RESPONSE_REDIRECT:
            // Redirects count across passes as well; more than kRedirectLimit gives up.
            if (++m_redirects > kRedirectLimit) {
                m_giveUp = DOWNLOAD_HTTP_FAILURE;
                return Step::GiveUp;
            }
            continue;
        default:
            return Step::Http;
        }
        // Without a range the whole body follows.
        if (!rangeSent) {
            m_totalLength = m_contentLength;
            m_resuming = FALSE;
        } else if (status == 206) {
            // A range that does not continue the partial file, or that comes
            // from another version of the file (a server that ignored
            // If-Range), would splice foreign bytes into it: start over from
            // nothing instead.
            if (!ContinuesPartialFile()) {
                // The partial file must go before the retry, or the next request would ask for the
                // same range again.
                if (!DeleteFile(m_partial.GetString()) || !AnotherAttemptWithoutGrowth()) {
                    m_giveUp = DOWNLOAD_HTTP_FAILURE;
                    return Step::GiveUp;
                }
                continue;
            }
            m_resuming = TRUE;
            // A 500-byte partial file and a 206 body of 300 bytes give a total of 800.
            m_totalLength = m_bytesInFile + m_contentLength;
        } else {
            // The server answered a range with the whole file (a 200, say): the partial bytes are
            // ignored and the body replaces them.
            m_resuming = FALSE;
            m_bytesInFile = 0;
            m_totalLength = m_contentLength;
        }
        return Step::Ready;
    }
}

bool CHttpDownload::ContinuesPartialFile() const
{
    CString lower = m_responseHead;
    lower.MakeLower();
    std::string_view lastModified;
    // Resuming needs all three: the range starts at the partial file's size, the response has a
    // Last-Modified at all, and its parsed time matches the partial file's. The header's presence
    // is checked because without it ParseResponse leaves m_lastModified at the current time.
    return ContentRangeStart(m_responseHead.view()) == m_bytesInFile
        && FindHeaderValue(lower.view(), "last-modified:", lastModified) != std::string_view::npos
        && m_lastModified == m_partialModified;
}
