/*
 * Blocking-style TCP operations with time-outs on non-blocking POSIX sockets, reporting failures
 * as Winsock error numbers kept per thread. Each wait goes through WaitFor, a single-socket poll
 * that retries after signals and records WSAETIMEDOUT on expiry. Connect, receive and send each
 * try the call, wait for readiness on EINPROGRESS or EAGAIN, then finish or fail. Every failure
 * path sets the thread's error before returning -1, so callers read GetSocketError right after a
 * failed call.
 */
#include "net/download/internal/SocketLayer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

namespace {

// Per thread, so concurrent downloads on different threads never see each other's errors.
thread_local int t_socketError = 0;

// Pause taken when a socket reported ready still would block, so the loop does not spin.
constexpr auto kWouldBlockPause = std::chrono::milliseconds(100);
// Applies to each drain read on its own, so a peer that keeps sending extends the drain.
constexpr int kDrainWaitMs = 4000;
constexpr std::size_t kDrainPiece = 256;

int FailWithErrno()
{
    SetSocketError(SocketErrorFromErrno(errno));
    return -1;
}

enum class Readiness {
    Ready,
    TimedOut,
    Failed,
};

// One poll of `socket` for `events`, retried after signals.
Readiness WaitFor(SOCKET socket, short events, int timeoutMs, short* revents = nullptr)
{
    pollfd ready { socket, events, 0 };
    for (;;) {
        // A negative time-out polls once without waiting rather than waiting forever.
        int result = poll(&ready, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (result > 0) {
            if (revents)
                *revents = ready.revents;
            return Readiness::Ready;
        }
        if (result == 0) {
            SetSocketError(WSAETIMEDOUT);
            return Readiness::TimedOut;
        }
        // A signal restarts the poll with the full time-out again.
        if (errno != EINTR) {
            FailWithErrno();
            return Readiness::Failed;
        }
    }
}

int ClampToInt(ssize_t bytes)
{
    // A count above INT_MAX is reported as INT_MAX.
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

} // namespace

int GetSocketError()
{
    return t_socketError;
}

void SetSocketError(int error)
{
    t_socketError = error;
}

int SocketErrorFromErrno(int error)
{
    switch (error) {
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAEBADF;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case EINPROGRESS:
    case EALREADY:
        return WSAEINPROGRESS;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        return WSAEINVAL;
    }
}

SOCKET CreateTcpSocket()
{
    // Non-blocking from the start, which is why connect below returns EINPROGRESS rather than
    // waiting.
    SOCKET result = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (result < 0) {
        FailWithErrno();
        return INVALID_SOCKET;
    }
    int on = 1;
    if (setsockopt(result, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        FailWithErrno();
        // Closes the new descriptor so a failed option leaves nothing open.
        close(result);
        return INVALID_SOCKET;
    }
    return result;
}

void CloseSocketGracefully(SOCKET socket, CloseMode mode)
{
    if (socket == INVALID_SOCKET)
        return;
    if (mode == CloseMode::Graceful) {
        // Ending only our sending side lets the peer see end of stream while its remaining bytes
        // are still read.
        shutdown(socket, SHUT_WR);
        char scratch[kDrainPiece];
        // Reads until the peer closes, an error occurs, or 4 seconds pass with nothing to read.
        while (WaitFor(socket, POLLIN, kDrainWaitMs) == Readiness::Ready && recv(socket, scratch, sizeof scratch, 0) > 0) {
        }
        shutdown(socket, SHUT_RDWR);
    }
    close(socket);
}

int ConnectWithTimeout(SOCKET socket, std::uint32_t address, std::uint16_t port, int timeoutMs)
{
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = port;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return 0;
    // A non-blocking connect in progress reports EINPROGRESS; any other errno is an immediate
    // failure.
    if (errno != EINPROGRESS)
        return FailWithErrno();
    if (WaitFor(socket, POLLOUT, timeoutMs) != Readiness::Ready)
        return -1;
    int error = 0;
    socklen_t length = sizeof error;
    // Once the socket is writable, SO_ERROR holds the connect's outcome as an errno value.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return FailWithErrno();
    if (error != 0) {
        SetSocketError(SocketErrorFromErrno(error));
        return -1;
    }
    return 0;
}

int RecvWithTimeout(SOCKET socket, char* buffer, std::size_t size, int timeoutMs)
{
    for (;;) {
        // Each pass waits afresh, so a receive that keeps hitting EAGAIN can take longer than
        // timeoutMs in total.
        if (WaitFor(socket, POLLIN, timeoutMs) != Readiness::Ready)
            return -1;
        ssize_t got = recv(socket, buffer, size, 0);
        if (got >= 0)
            return ClampToInt(got);
        if (errno != EAGAIN && errno != EINTR)
            return FailWithErrno();
        std::this_thread::sleep_for(kWouldBlockPause);
    }
}

int SendWithTimeout(SOCKET socket, const char* buffer, std::size_t size, int timeoutMs)
{
    // Sends at once; waiting happens only when the socket has no room.
    ssize_t sent = send(socket, buffer, size, MSG_NOSIGNAL);
    if (sent >= 0)
        return ClampToInt(sent);
    if (errno != EAGAIN && errno != EINTR)
        return FailWithErrno();
    std::this_thread::sleep_for(kWouldBlockPause);
    short revents = 0;
    if (WaitFor(socket, POLLOUT, timeoutMs, &revents) != Readiness::Ready)
        return -1;
    // Readiness without POLLOUT means only error or hang-up bits were set, reported as a reset
    // connection.
    if (!(revents & POLLOUT)) {
        SetSocketError(WSAECONNRESET);
        return -1;
    }
    sent = send(socket, buffer, size, MSG_NOSIGNAL);
    return sent >= 0 ? ClampToInt(sent) : FailWithErrno();
}

std::size_t SendAll(SOCKET socket, const char* buffer, std::size_t size, int timeoutMs)
{
    std::size_t done = 0;
    while (done < size) {
        int sent = SendWithTimeout(socket, buffer + done, size - done, timeoutMs);
        // Stops on -1 or 0: sending 10 bytes where the first call sends 6 and the second fails
        // returns 6.
        if (sent <= 0)
            break;
        done += static_cast<std::size_t>(sent);
    }
    return done;
}
