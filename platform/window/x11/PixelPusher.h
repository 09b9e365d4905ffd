#pragma once

// Sends what changed on the mirrored windows' surfaces to their X windows,
// and nothing else: each surface's damage, taken under its lock, packed
// rectangle by rectangle. Through one shared-memory segment when the server
// takes it (a batch of puts, then the server's completion before the next
// batch reuses the memory), else through plain image requests. Used by the
// presenter's thread only.

#include "platform/gfx/Surface.h"
#include "platform/window/x11/Connection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::window::x11 {

class PixelPusher {
public:
    explicit PixelPusher(const Connection& connection);
    ~PixelPusher();
    PixelPusher(const PixelPusher&) = delete;
    PixelPusher& operator=(const PixelPusher&) = delete;

    struct Target {
        xcb_window_t window = 0;
        std::shared_ptr<gfx::Surface> surface;
    };

    // True while the server may still read the last shared-memory batch.
    bool Busy() const { return m_busy; }
    // Sends the targets' damage as one batch (nothing while busy); what
    // does not fit stays on its surface for the next batch. True when
    // something was sent.
    bool Push(const std::vector<Target>& targets);
    // Feeds the server's events; true when it was this batch's completion.
    bool HandleEvent(const xcb_generic_event_t& event);
    bool UsesSharedMemory() const { return m_segment != 0; }

private:
    struct Piece {
        xcb_window_t window;
        RECT rect;
        size_t offset;
    };
    bool AttachSegment(size_t bytes);
    void DetachSegment();
    void Send(const std::vector<Piece>& pieces);

    const Connection& m_connection;
    xcb_gcontext_t m_gc = 0;
    // The shared segment, or a plain buffer without one.
    std::uint32_t m_segment = 0;
    std::uint8_t* m_memory = nullptr;
    size_t m_capacity = 0;
    std::vector<std::uint8_t> m_plain;
    bool m_sharedMemoryRefused = false;
    bool m_busy = false;
    unsigned int m_lastPut = 0;
};

} // namespace platform::window::x11
