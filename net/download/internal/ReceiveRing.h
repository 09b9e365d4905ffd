#pragma once

// `ReceiveRing`: the buffer of one connection, which serves the bytes and
// lines the downloader reads. It is filled only when empty, by one receive
// of at most its capacity, so a read never waits twice. One thread at a time.

#include "net/download/internal/SocketLayer.h"

#include <cstddef>
#include <memory>

struct ReceiveRing {
    SOCKET socket = INVALID_SOCKET;
    std::size_t capacity = 0;
    std::unique_ptr<char[]> data;
    std::size_t buffered = 0;
    std::size_t readPosition = 0;
    std::size_t writePosition = 0;
};

// Null for INVALID_SOCKET, a zero capacity or when memory runs out.
std::unique_ptr<ReceiveRing> CreateReceiveRing(SOCKET socket, std::size_t capacity);

// Copies out up to `size` buffered bytes, filling the ring once when it is
// empty; 0 when nothing came within the time-out or the peer closed.
std::size_t RingRead(ReceiveRing& ring, char* buffer, std::size_t size, int timeoutMs);

constexpr int kRingNoByte = 256;
// The next byte, or `kRingNoByte` when none came.
int RingGetByte(ReceiveRing& ring, int timeoutMs);

// How a `RingReadLine` call ended.
enum class LineCut {
    Complete = 0, // the line ended (its LF and a CR right before it dropped)
    Cut = 1,      // the buffer filled; the line continues in the next call
    Failed = -1,  // a byte could not be had
};

// How much of the stream one `RingReadLine` call took and kept; a line may
// hold NUL bytes, so its text alone cannot tell.
struct LinePiece {
    std::size_t stored = 0;   // bytes put into the buffer
    std::size_t consumed = 0; // bytes taken from the ring, the line end included
};

// Reads one line into `buffer` (NUL-terminated, at most `size` - 1 bytes).
// 0, or -1 when a byte could not be had; `cut` tells which, and `piece`,
// when given, how many bytes were read and kept.
int RingReadLine(ReceiveRing& ring, char* buffer, std::size_t size, LineCut& cut, int timeoutMs, LinePiece* piece = nullptr);
