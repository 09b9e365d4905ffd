#pragma once

// `CHttpDownload` fetches one HTTP URL into one local file over its own TCP
// connection. It writes into a partial file beside the target (target +
// ".down"), resumes an interrupted transfer with a byte range, follows
// redirects itself, skips the download when the local file is already
// current, tells an owner window of progress by synchronous messages, and
// moves the partial file over the target in one step at the end.
//
// One object serves one download at a time, on the caller's thread; the same
// object may serve several downloads in turn. `Cancel` is the only member
// meant for another thread. While a notification is being handled, the
// downloading thread waits; the owner must not wait for it then.

#include "net/download/internal/ProxyConnect.h"
#include "net/download/internal/ReceiveRing.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>

// What `CHttpDownload::Download` returns.
enum DownloadResult : int {
    DOWNLOAD_DONE = 0,
    DOWNLOAD_CURRENT = 1, // the target already matched size and modification time; nothing written
    DOWNLOAD_CANCELLED = 2,
    DOWNLOAD_EMPTY_URL = 3,
    DOWNLOAD_BAD_URL = 4,
    DOWNLOAD_EMPTY_TARGET = 5,
    DOWNLOAD_HTTP_FAILURE = 6,
    DOWNLOAD_NETWORK_FAILURE = 7,
    DOWNLOAD_RETRIES_USED = 8,
    DOWNLOAD_BAD_RETRY_MODE = 9,
    DOWNLOAD_OTHER = 10,
    DOWNLOAD_ZERO_LENGTH = 11,
    DOWNLOAD_PARTIAL_UNOPENED = 12,
    DOWNLOAD_PARTIAL_UNSEEKABLE = 13,
    // The body is complete in the partial file but it could not replace the
    // target; the partial file stays for the next attempt.
    DOWNLOAD_TARGET_UNREPLACED = 14,
};

// The result of one request step (`CHttpDownload::SendRequest`).
enum RequestResult : int {
    REQUEST_READY = 0,   // a usable response head; the body follows
    REQUEST_NETWORK = 1, // network-class failure (connect, send, head, 5xx)
    REQUEST_CANCELLED = 2,
    REQUEST_HTTP = 3,    // HTTP-class failure (bad head, 4xx, unusable proxy)
};

// What `CHttpDownload::ParseResponse` makes of a head.
enum ResponseClass : int {
    RESPONSE_USABLE = 0,
    RESPONSE_NETWORK = 1,
    RESPONSE_REDIRECT = 2, // the current URL now names the new location
    RESPONSE_HTTP = 3,
};

enum RetryModes : int {
    RETRY_RESTART = 0, // after a network failure, start again from nothing, once
    RETRY_COUNTED = 1, // resume up to the maximum number of retries
    RETRY_ENDLESS = 2, // resume without limit
};

constexpr int kNotifyStart = 2;
constexpr int kNotifyBegin = 1;
constexpr int kNotifyProgress = 3;
constexpr WPARAM kDownloadNotifyWParam = 2;

// The progress record a notification points at. It lives for one
// synchronous message; receivers read it then and keep no pointer to it.
struct DownloadNotify {
    int kind = 0;
    int total = 0;
    int done = 0;
    CString fileName;
    CString ownerText1;
    int ownerValue = 0;
    CString ownerText2;
    int id1 = -1;
    int id2 = -1;
    int id3 = 0;
};

class CHttpDownload {
public:
    CHttpDownload();
    virtual ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    // Fetches `url` into `target`; `force` never skips and never resumes.
    int Download(const CString& url, const CString& target, BOOL force);
    // With `enable` and an existing window: notifications on, to that window
    // with that message and ids. Otherwise off.
    void SetNotify(HWND window, UINT message, int id1, int id2, int id3, BOOL enable);
    // Thread-safe: the download ends with DOWNLOAD_CANCELLED at its next
    // connection step or block.
    void Cancel();

    // One request towards the current URL: a `RequestResult`.
    int SendRequest(BOOL head);
    // "http://host[:port]/path" (scheme in any case); FALSE when it has no
    // scheme, another scheme, no "/" after the host, an empty host or a port
    // that is not 1 to 65535.
    BOOL SplitUrl(const CString& url, CString& host, CString& path, int& port) const;
    // A `ResponseClass`; a redirect moves the current URL.
    int ParseResponse(const CString& head, std::int64_t& contentLength, int& status, std::time_t& lastModified);
    // "Wdy, DD Mon YYYY HH:MM:SS GMT" read as GMT (the zone name is not
    // read); the current time for a text without a ",".
    std::time_t ParseHttpDate(const CString& text) const;

    // Settings; the defaults are those every user of the downloader keeps.
    void SetUserAgent(const CString& userAgent) { m_userAgent = userAgent; }
    void SetTimeouts(int connectMs, int receiveMs, int sendMs);
    void SetRetry(int mode, int pauseMs, int maximumRetries);
    void SetServerAuthentication(BOOL on, const CString& user, const CString& password);
    void SetProxy(int type, const CString& host, int port);
    void SetProxyAuthentication(BOOL on, const CString& user, const CString& password);
    void SetOwnerTexts(const CString& text1, int value, const CString& text2);

    // What the last response left.
    const CString& ResponseHead() const { return m_responseHead; }
    const CString& CurrentUrl() const { return m_currentUrl; }
    std::time_t LastModified() const { return m_lastModified; }
    std::int64_t TotalLength() const { return m_totalLength; }
    std::int64_t ContentLength() const { return m_contentLength; }
    BOOL IsResuming() const { return m_resuming; }

private:
    // How one request step ended; `GiveUp` ends the download with `m_giveUp`.
    enum class Step {
        Ready,
        Network,
        Cancelled,
        Http,
        GiveUp,
    };
    Step RunRequest(BOOL head);
    CString BuildRequest(BOOL head, bool& rangeSent);
    bool ContinuesPartialFile() const;
    bool AnotherAttemptWithoutGrowth() { return ++m_attemptsWithoutGrowth <= kAttemptsWithoutGrowthLimit; }
    int ReceiveBody(bool& startPending);
    int ReplaceTarget();
    bool SetCurrentUrl(const CString& url);
    int FollowLocation(const CString& location);
    void CloseConnection();
    void Notify(int kind);
    void Pause() const;
    bool IsCancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    CString m_currentUrl;
    CString m_target;
    CString m_partial;
    std::atomic<bool> m_cancel { false };
    BOOL m_force = FALSE;
    BOOL m_resuming = FALSE;
    std::int64_t m_totalLength = 0;
    std::int64_t m_bytesInFile = 0;
    int m_id1 = -1;
    int m_id2 = -1;
    int m_id3 = 0;
    std::int64_t m_contentLength = 0;
    std::int64_t m_bytesThisResponse = 0;
    CString m_responseHead;
    std::time_t m_lastModified = 0;
    CString m_userAgent { "HttpDownload/2.0" };
    SocketTimeouts m_timeouts;
    int m_retryMode = RETRY_RESTART;
    int m_retriesDone = 0;
    int m_pauseMs = 0;
    int m_maximumRetries = 0;
    BOOL m_notifyOn = FALSE;
    HWND m_owner = nullptr;
    UINT m_ownerMessage = 0;
    BOOL m_serverAuthentication = FALSE;
    CString m_serverUser;
    CString m_serverPassword;
    ProxySettings m_proxy;
    CString m_host;
    CString m_path;
    CString m_fileName;
    int m_port = 80;
    SOCKET m_socket = INVALID_SOCKET;
    std::unique_ptr<ReceiveRing> m_ring;
    CString m_ownerText1;
    CString m_ownerText2;
    int m_ownerValue = 0;

    // Bounds against hostile or broken servers, counted per download.
    // Progress is growth of the file past the largest size it reached; a
    // server that sends the same start again and again makes none.
    static constexpr int kAttemptsWithoutGrowthLimit = 20;
    CString m_authority; // host:port the caller's URL named; Basic credentials go only there
    int m_redirects = 0;
    int m_resends = 0;
    int m_attemptsWithoutGrowth = 0;
    std::int64_t m_largestSize = 0;
    std::time_t m_partialModified = 0; // the Last-Modified the partial file was stamped with
    int m_giveUp = DOWNLOAD_OTHER;
};
