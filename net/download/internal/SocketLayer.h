#pragma once

// The downloader's socket layer: blocking-style operations with time-outs on
// non-blocking IPv4 stream sockets. Each wait is a poll of the one socket with
// the step's time-out, so sockets stay non-blocking throughout. Every
// operation reports failure as -1 (or 0 bytes) and keeps the reason as the
// calling thread's socket error, in the Winsock numbering the downloader
// tests (10035 would-block, 10060 time-out). Sockets are close-on-exec and
// sending never raises SIGPIPE.
//
// No shared state but the per-thread error: several downloads may run at
// once on different threads, each with its own sockets.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

// The calling thread's last socket error.
int GetSocketError();
void SetSocketError(int error);
// The Winsock number for an errno value (unknown values give WSAEINVAL).
int SocketErrorFromErrno(int error);

// A non-blocking, close-on-exec IPv4 stream socket with SO_REUSEADDR set;
// INVALID_SOCKET when it cannot be made or the option cannot be set.
SOCKET CreateTcpSocket();

enum class CloseMode {
    Hard,     // close only
    Graceful, // shut down sending, drain what the peer still sends, then close
};
// Closing INVALID_SOCKET does nothing.
void CloseSocketGracefully(SOCKET socket, CloseMode mode);

// `address` and `port` in network order. 0, or -1 on a refused, failed or
// timed-out connect (WSAETIMEDOUT).
int ConnectWithTimeout(SOCKET socket, std::uint32_t address, std::uint16_t port, int timeoutMs);

// One receive after waiting up to `timeoutMs` for bytes: the byte count, 0
// when the peer closed, -1 on an error or a time-out (WSAETIMEDOUT).
int RecvWithTimeout(SOCKET socket, char* buffer, std::size_t size, int timeoutMs);

// One send; when the socket would block, a wait of up to `timeoutMs` for
// room and one more send. The bytes sent, or -1.
int SendWithTimeout(SOCKET socket, const char* buffer, std::size_t size, int timeoutMs);

// `SendWithTimeout` until everything is out or a call fails; the bytes sent
// (short on failure, with the reason as the socket error).
std::size_t SendAll(SOCKET socket, const char* buffer, std::size_t size, int timeoutMs);
