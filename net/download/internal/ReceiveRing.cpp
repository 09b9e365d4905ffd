/*
 * Buffers one socket's input for byte, block and line reads. The ring is refilled only once every
 * buffered byte is used, always from position 0 in one receive, and its read position and count
 * move only through RingRead and RingGetByte. RingReadLine builds lines from single bytes and
 * reports through LineCut how each call ended.
 */
#include "net/download/internal/ReceiveRing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The ring is filled only when empty, so both positions start again at 0 and
// the receive goes straight into the data area.
bool Fill(ReceiveRing& ring, int timeoutMs)
{
    ring.readPosition = 0;
    ring.writePosition = 0;
    // At most one capacity's worth per fill; a zero or negative result (closed peer, time-out or
    // error) leaves the ring empty.
    int got = RecvWithTimeout(ring.socket, ring.data.get(), ring.capacity, timeoutMs);
    if (got <= 0)
        return false;
    ring.buffered = static_cast<std::size_t>(got);
    // A fill of the full capacity wraps the write position to 0.
    ring.writePosition = ring.buffered % ring.capacity;
    return true;
}

bool EnsureBytes(ReceiveRing& ring, int timeoutMs)
{
    return ring.buffered > 0 || Fill(ring, timeoutMs);
}

} // namespace

std::unique_ptr<ReceiveRing> CreateReceiveRing(SOCKET socket, std::size_t capacity)
{
    if (socket == INVALID_SOCKET || capacity == 0)
        return nullptr;
    auto ring = std::unique_ptr<ReceiveRing>(new (std::nothrow) ReceiveRing);
    if (!ring)
        return nullptr;
    ring->data.reset(new (std::nothrow) char[capacity]());
    if (!ring->data)
        return nullptr;
    ring->socket = socket;
    ring->capacity = capacity;
    return ring;
}

std::size_t RingRead(ReceiveRing& ring, char* buffer, std::size_t size, int timeoutMs)
{
    if (size == 0 || !EnsureBytes(ring, timeoutMs))
        return 0;
    std::size_t count = std::min(ring.buffered, size);
    // Copies in two pieces when the buffered bytes wrap past the end of the data area; count -
    // first is 0 otherwise.
    std::size_t first = std::min(count, ring.capacity - ring.readPosition);
    std::memcpy(buffer, ring.data.get() + ring.readPosition, first);
    std::memcpy(buffer + first, ring.data.get(), count - first);
    ring.readPosition = (ring.readPosition + count) % ring.capacity;
    ring.buffered -= count;
    return count;
}

int RingGetByte(ReceiveRing& ring, int timeoutMs)
{
    if (!EnsureBytes(ring, timeoutMs))
        return kRingNoByte;
    unsigned char byte = static_cast<unsigned char>(ring.data[ring.readPosition]);
    ring.readPosition = (ring.readPosition + 1) % ring.capacity;
    --ring.buffered;
    return byte;
}

int RingReadLine(ReceiveRing& ring, char* buffer, std::size_t size, LineCut& cut, int timeoutMs, LinePiece* piece)
{
    LinePiece ignored;
    LinePiece& counts = piece ? *piece : ignored;
    counts = LinePiece {};
    cut = LineCut::Cut;
    // A one-byte buffer gets only its terminator, and cut stays Cut.
    if (size <= 1) {
        if (size == 1)
            buffer[0] = '\0';
        return 0;
    }
    std::size_t& stored = counts.stored;
    // Stops at size - 1 stored bytes to leave room for the NUL; a line that long leaves cut at Cut
    // and continues in the next call.
    while (stored < size - 1) {
        int byte = RingGetByte(ring, timeoutMs);
        if (byte == kRingNoByte) {
            buffer[stored] = '\0';
            cut = LineCut::Failed;
            return -1;
        }
        ++counts.consumed;
        if (byte == '\n') {
            // Only a CR stored in this same call is dropped.
            if (stored > 0 && buffer[stored - 1] == '\r')
                --stored;
            buffer[stored] = '\0';
            cut = LineCut::Complete;
            return 0;
        }
        buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = '\0';
    return 0;
}
