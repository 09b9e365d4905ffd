/*
 * Drives one download as a loop of request steps. `Download` resets the per-download counters and
 * parses the URL, then repeats `RunRequest` and acts on each `Step` by the retry mode. A usable
 * response goes to `ReceiveBody`, which writes the partial file block by block. Once the
 * response's length has arrived, `ReplaceTarget` renames the partial file over the target.
 * `m_attemptsWithoutGrowth` resets whenever the file passes its largest size, and it bounds
 * resumptions after broken bodies and restarts after a deleted partial file.
 */
#include "net/download/HttpDownload.h"

#include "net/download/DownloadFiles.h"
#include "net/download/internal/OwnerWindow.h"
#include "platform/files/FileApi.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::size_t kBlockSize = 10240;
// The pause before each write paces a transfer at about 1 MB/s.
constexpr auto kBlockPause = std::chrono::milliseconds(10);
// Pauses sleep in slices of at most 50 ms, so a cancellation ends them within that time.
constexpr auto kPauseSlice = std::chrono::milliseconds(50);
// Tolerance when comparing the target's time with the server's Last-Modified: 100 against 102
// seconds still counts as current, 100 against 103 does not.
constexpr std::time_t kCurrentSlackSeconds = 2;

int ClampToInt(std::int64_t value)
{
    // Notification fields are int, so a 3,000,000,000-byte length is reported as INT_MAX.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The last component of the path; the whole path when it has none or is
// shorter than two characters.
CString FileNameOf(const CString& path)
{
    // Any '/' wins over '\\': "dir/x\\y" gives "x\\y".
    int slash = path.ReverseFind('/');
    if (slash < 0)
        slash = path.ReverseFind('\\');
    if (slash < 0 || path.GetLength() < 2)
        return path;
    return path.Mid(slash + 1);
}

bool StartsWithScheme(const CString& url)
{
    int separator = url.Find("://");
    if (separator <= 0)
        return false;
    for (int i = 0; i < separator; ++i) {
        char ch = url[i];
        bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        bool other = (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

} // namespace

CHttpDownload::CHttpDownload() = default;

CHttpDownload::~CHttpDownload()
{
    CloseConnection();
}

void CHttpDownload::SetTimeouts(int connectMs, int receiveMs, int sendMs)
{
    m_timeouts = { connectMs, receiveMs, sendMs };
}

void CHttpDownload::SetRetry(int mode, int pauseMs, int maximumRetries)
{
    m_retryMode = mode;
    m_pauseMs = pauseMs;
    m_maximumRetries = maximumRetries;
}

void CHttpDownload::SetServerAuthentication(BOOL on, const CString& user, const CString& password)
{
    m_serverAuthentication = on;
    m_serverUser = user;
    m_serverPassword = password;
}

void CHttpDownload::SetProxy(int type, const CString& host, int port)
{
    m_proxy.type = type;
    m_proxy.host = host;
    m_proxy.port = port;
}

void CHttpDownload::SetProxyAuthentication(BOOL on, const CString& user, const CString& password)
{
    m_proxy.authenticate = on;
    m_proxy.user = user;
    m_proxy.password = password;
}

void CHttpDownload::SetOwnerTexts(const CString& text1, int value, const CString& text2)
{
    m_ownerText1 = text1;
    m_ownerValue = value;
    m_ownerText2 = text2;
}

void CHttpDownload::SetNotify(HWND window, UINT message, int id1, int id2, int id3, BOOL enable)
{
    if (enable && OwnerWindowExists(window)) {
        m_owner = window;
        m_ownerMessage = message;
        m_id1 = id1;
        m_id2 = id2;
        m_id3 = id3;
        m_notifyOn = TRUE;
        return;
    }
    m_owner = nullptr;
    m_ownerMessage = 0;
    m_notifyOn = FALSE;
}

void CHttpDownload::Cancel()
{
    // The flag carries no other data, so relaxed order is used. The downloading thread polls it
    // between blocks, before retries and during pauses.
    m_cancel.store(true, std::memory_order_relaxed);
}

void CHttpDownload::Notify(int kind)
{
    if (!m_notifyOn)
        return;
    DownloadNotify notify;
    notify.kind = kind;
    notify.total = ClampToInt(m_totalLength);
    notify.done = ClampToInt(m_bytesInFile);
    notify.fileName = m_fileName;
    notify.ownerText1 = m_ownerText1;
    notify.ownerValue = m_ownerValue;
    notify.ownerText2 = m_ownerText2;
    notify.id1 = m_id1;
    notify.id2 = m_id2;
    notify.id3 = m_id3;
    // `notify` lives in this stack frame. The synchronous send returns only after the owner has
    // handled it, so the pointer stays valid for the whole message.
    SendToOwnerWindow(m_owner, m_ownerMessage, kDownloadNotifyWParam, reinterpret_cast<LPARAM>(&notify));
}

void CHttpDownload::Pause() const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_pauseMs);
    while (!IsCancelled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPauseSlice, deadline - std::chrono::steady_clock::now()));
}

int CHttpDownload::ReplaceTarget()
{
    CloseConnection();
    // One rename replaces the target, so it is never missing or half written.
    if (!MoveFileEx(m_partial.GetString(), m_target.GetString(), MOVEFILE_REPLACE_EXISTING))
        return DOWNLOAD_TARGET_UNREPLACED;
    // The target takes the server's Last-Modified, which a later currency check compares against;
    // a failed stamp still reports done.
    net::SetDownloadFileModifiedTime(m_target, m_lastModified);
    return DOWNLOAD_DONE;
}

// The body of a usable response: a result, or -1 to make a new request
// that resumes the partial file.
int CHttpDownload::ReceiveBody(bool& startPending)
{
    net::PartialFileWriter file;
    if (!file.Open(m_partial))
        return DOWNLOAD_PARTIAL_UNOPENED;
    // A resumed response appends at the partial file's end, while a fresh one cuts the file to
    // nothing first; a failed cut reports DOWNLOAD_PARTIAL_UNOPENED.
    if (m_resuming ? !file.SeekToEnd() : !file.Truncate())
        return m_resuming ? DOWNLOAD_PARTIAL_UNSEEKABLE : DOWNLOAD_PARTIAL_UNOPENED;
    m_fileName = FileNameOf(m_path);
    // The start, begin and progress notifications go out once per download, not again after each
    // resumption.
    if (startPending) {
        Notify(kNotifyStart);
        Notify(kNotifyBegin);
        Notify(kNotifyProgress);
        startPending = false;
    }

    m_bytesThisResponse = 0;
    char block[kBlockSize];
    for (;;) {
        if (IsCancelled())
            return DOWNLOAD_CANCELLED;
        // Asks for no more than the response still owes: with a content length of 15,000, the
        // second block asks for 4,760 bytes.
        std::size_t owed = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, m_contentLength - m_bytesThisResponse));
        std::size_t got = RingRead(*m_ring, block, owed, m_timeouts.receiveMs);
        // Zero bytes from the ring ends this response as a broken transfer.
        if (got == 0)
            break;
        std::this_thread::sleep_for(kBlockPause);
        if (!file.Write(block, got))
            break;
        // The writes moved the partial file's time; it keeps the server's
        // Last-Modified, which a resumption sends back as If-Range.
        (void)file.SetModifiedTime(m_lastModified);
        m_bytesThisResponse += static_cast<std::int64_t>(got);
        m_bytesInFile += static_cast<std::int64_t>(got);
        // Only growth past the largest size ever reached resets the count, so a resent start that
        // was already received makes no progress.
        if (m_bytesInFile > m_largestSize) {
            m_largestSize = m_bytesInFile;
            m_attemptsWithoutGrowth = 0;
        }
        Notify(kNotifyProgress);
        if (m_bytesThisResponse >= m_contentLength) {
            // The writer shares only reading, so its handle must close before the rename can move
            // the file.
            file.Close();
            return ReplaceTarget();
        }
    }
    // A broken transfer or a failed write: resume with a new request, but
    // not endlessly when the file does not grow.
    return AnotherAttemptWithoutGrowth() ? -1 : DOWNLOAD_NETWORK_FAILURE;
}

int CHttpDownload::Download(const CString& url, const CString& target, BOOL force)
{
    // Every counter that bounds retries starts again per download. Clearing the cancel flag means
    // a `Cancel` made before this call has no effect.
    m_cancel.store(false, std::memory_order_relaxed);
    m_force = force;
    m_retriesDone = 0;
    m_redirects = 0;
    m_resends = 0;
    m_attemptsWithoutGrowth = 0;
    m_largestSize = 0;

    CString trimmed = url;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return DOWNLOAD_EMPTY_URL;
    // A URL without a scheme is read as HTTP, also when its query holds "://".
    if (!SetCurrentUrl(trimmed) && (StartsWithScheme(trimmed) || !SetCurrentUrl("http://" + trimmed)))
        return DOWNLOAD_BAD_URL;
    // The lowercased "host:port" of the caller's URL, such as "host:80", is what later requests
    // compare against before sending server credentials.
    m_authority.Format("%s:%d", m_host.GetString(), m_port);
    m_authority.MakeLower();

    m_target = target;
    m_target.Trim();
    if (m_target.IsEmpty())
        return DOWNLOAD_EMPTY_TARGET;
    // The partial file sits beside the target: "a.zip" downloads into "a.zip.down".
    m_partial = m_target + ".down";

    bool startPending = true;
    m_bytesThisResponse = 0;
    m_bytesInFile = 0;
    m_totalLength = 0;
    m_contentLength = 0;

    for (;;) {
        switch (RunRequest(FALSE)) {
        case Step::Ready: {
            if (m_contentLength == 0)
                return DOWNLOAD_ZERO_LENGTH;
            if (!m_force) {
                auto size = net::DownloadFileSize(m_target);
                auto modified = net::DownloadFileModifiedTime(m_target);
                // Skipping needs the size to equal the total length and the time to lie within the
                // slack; a missing target is always downloaded.
                if (size && modified && *size == m_totalLength && std::llabs(static_cast<long long>(*modified - m_lastModified)) <= kCurrentSlackSeconds) {
                    CloseConnection();
                    return DOWNLOAD_CURRENT;
                }
            }
            int result = ReceiveBody(startPending);
            // Only -1 from `ReceiveBody` loops for another request, which resumes the partial
            // file.
            if (result >= 0)
                return result;
            break;
        }
        case Step::Network:
            if (IsCancelled())
                return DOWNLOAD_CANCELLED;
            switch (m_retryMode) {
            case RETRY_RESTART:
                // Restarting needs a partial file to delete; when there is none, the failure
                // stands.
                if (!PathFileExists(m_partial.GetString()))
                    return DOWNLOAD_NETWORK_FAILURE;
                // A partial file that cannot go would only meet the same failure again.
                if (!DeleteFile(m_partial.GetString()) || !AnotherAttemptWithoutGrowth())
                    return DOWNLOAD_NETWORK_FAILURE;
                break;
            case RETRY_COUNTED:
                // With a maximum of 3, four retries follow before the fifth network failure
                // returns DOWNLOAD_RETRIES_USED.
                if (m_retriesDone > m_maximumRetries)
                    return DOWNLOAD_RETRIES_USED;
                ++m_retriesDone;
                Pause();
                break;
            case RETRY_ENDLESS:
                Pause();
                break;
            default:
                return DOWNLOAD_BAD_RETRY_MODE;
            }
            break;
        case Step::Cancelled:
            return DOWNLOAD_CANCELLED;
        case Step::Http:
            // An HTTP failure is retried only after an existing partial file is deleted, within
            // the same limit on attempts without growth.
            if (!PathFileExists(m_partial.GetString()) || !DeleteFile(m_partial.GetString())
                || !AnotherAttemptWithoutGrowth())
                return DOWNLOAD_HTTP_FAILURE;
            break;
        case Step::GiveUp:
            return m_giveUp;
        }
    }
}
