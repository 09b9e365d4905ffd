// The request step: one connection, one request, one response head.

#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "net/download/internal/Base64.h"
#include "platform/files/FileApi.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::size_t kRingCapacity = 10240;
constexpr std::size_t kLinePiece = 1024;
// A head longer than this is no answer a download can use.
constexpr std::size_t kHeadLimit = 64 * 1024;
constexpr int kRedirectLimit = 10;
constexpr int kResendLimit = 20;

CString BasicCredentials(const CString& user, const CString& password)
{
    return CString(Base64Encode((user + ":" + password).view()));
}

// "host" or "host:port" in lower case, for telling hosts apart.
CString Authority(const CString& host, int port)
{
    CString authority;
    authority.Format("%s:%d", host.GetString(), port);
    authority.MakeLower();
    return authority;
}

// The first decimal of "Content-Range: bytes N-M/T" at the start of a line,
// or -1 when the head has none.
std::int64_t ContentRangeStart(const CString& head)
{
    CString lower = head;
    lower.MakeLower();
    int at = lower.Find("\r\ncontent-range:");
    if (at < 0)
        return -1;
    CString value = lower.Mid(at + 16);
    int end = value.Find("\r\n");
    if (end >= 0)
        value = value.Left(end);
    value.Trim();
    if (value.Find("bytes") != 0)
        return -1;
    value = value.Mid(5);
    value.TrimLeft();
    std::int64_t start = 0;
    int digits = 0;
    for (; digits < value.GetLength() && value[digits] >= '0' && value[digits] <= '9' && start < INT64_MAX / 10 - 10; ++digits)
        start = start * 10 + (value[digits] - '0');
    return digits > 0 && digits < value.GetLength() && value[digits] == '-' ? start : -1;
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
        return m_giveUp == DOWNLOAD_NETWORK_FAILURE ? REQUEST_NETWORK : REQUEST_HTTP;
    }
    return REQUEST_HTTP;
}

void CHttpDownload::CloseConnection()
{
    m_ring.reset();
    CloseSocketGracefully(m_socket, CloseMode::Hard);
    m_socket = INVALID_SOCKET;
}

CString CHttpDownload::BuildRequest(BOOL head, bool& rangeSent)
{
    const char* verb = head ? "HEAD " : "GET ";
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
    if (!m_force) {
        if (auto size = net::DownloadFileSize(m_partial)) {
            m_bytesInFile = *size;
            if (m_bytesInFile > 0) {
                CString range;
                range.Format("Range: bytes=%lld-\r\n", static_cast<long long>(m_bytesInFile));
                request += range;
                rangeSent = true;
            }
        }
    }
    request += "User-Agent: " + m_userAgent + "\r\n\r\n";
    return request;
}

CHttpDownload::Step CHttpDownload::ReadResponseHead()
{
    m_responseHead.Empty();
    char piece[kLinePiece];
    bool continuing = false;
    std::size_t consumed = 0;
    for (;;) {
        LineCut cut = LineCut::Failed;
        if (RingReadLine(*m_ring, piece, sizeof piece, cut, m_timeouts.receiveMs) != 0)
            return Step::Network;
        std::size_t length = std::char_traits<char>::length(piece);
        if (cut == LineCut::Complete && length == 0 && !continuing)
            return Step::Ready;
        m_responseHead.Append(piece, static_cast<int>(length));
        if (cut == LineCut::Complete)
            m_responseHead += "\r\n";
        continuing = cut == LineCut::Cut;
        // Counted from the stream, not the text, so that NUL bytes count too.
        consumed += continuing ? sizeof piece - 1 : length + 1;
        if (consumed > kHeadLimit) {
            m_giveUp = DOWNLOAD_HTTP_FAILURE;
            return Step::GiveUp;
        }
    }
}

CHttpDownload::Step CHttpDownload::RunRequest(BOOL head)
{
    for (;;) {
        m_bytesInFile = 0;
        m_contentLength = 0;
        m_responseHead.Empty();

        CloseConnection();
        m_socket = CreateTcpSocket();
        m_ring = CreateReceiveRing(m_socket, kRingCapacity);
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

        Step headRead = ReadResponseHead();
        if (headRead != Step::Ready)
            return headRead;
        int status = 0;
        switch (ParseResponse(m_responseHead, m_contentLength, status, m_lastModified)) {
        case RESPONSE_USABLE:
            break;
        case RESPONSE_NETWORK:
            return Step::Network;
        case RESPONSE_REDIRECT:
            if (++m_redirects > kRedirectLimit) {
                m_giveUp = DOWNLOAD_HTTP_FAILURE;
                return Step::GiveUp;
            }
            continue;
        default:
            return Step::Http;
        }
        if (!rangeSent) {
            m_totalLength = m_contentLength;
            m_resuming = FALSE;
        } else if (status == 206) {
            // A range that does not continue the partial file would splice
            // foreign bytes into it: start over from nothing instead.
            if (ContentRangeStart(m_responseHead) != m_bytesInFile) {
                if (!DeleteFile(m_partial.GetString()) || ++m_idleResumptions > kResendLimit) {
                    m_giveUp = DOWNLOAD_HTTP_FAILURE;
                    return Step::GiveUp;
                }
                continue;
            }
            m_resuming = TRUE;
            m_totalLength = m_bytesInFile + m_contentLength;
        } else {
            m_resuming = FALSE;
            m_bytesInFile = 0;
            m_totalLength = m_contentLength;
        }
        return Step::Ready;
    }
}
