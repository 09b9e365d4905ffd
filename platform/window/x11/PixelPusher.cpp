/*
 * Copies each mirrored window's damaged pixels out of its cairo surface and sends them to the X
 * server. Push takes every target's damage under the surface lock, packs the rectangles one after
 * another into the shared segment (or m_plain when there is none), and records each as a Piece
 * with its offset. Send then issues either one shm put per piece or plain put-image requests split
 * by the request size limit. In shared-memory mode m_busy stays set until HandleEvent sees the
 * batch's completion or the last put's error, and Push sends nothing while it is set.
 */
#include "platform/window/x11/PixelPusher.h"

#include "platform/base/DebugOutput.h"

#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::window::x11 {

namespace {

// Room for a few full windows at once; grown when one rectangle needs more.
constexpr size_t kInitialBytes = 8u << 20;
// Past this many rectangles one bounding box is cheaper to send.
constexpr size_t kMostRectangles = 32;
// Four bytes per pixel in both the cairo image data and the X image data.
constexpr size_t kPixelBytes = 4;

// Packed size of a rectangle; a 10x20 rectangle takes 10 * 20 * 4 = 800 bytes.
size_t BytesOf(const RECT& rect)
{
    return static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top) * kPixelBytes;
}

// Copies `rect` of the surface's pixels to `to`, rows packed.
void CopyRect(cairo_surface_t* pixels, const RECT& rect, std::uint8_t* to)
{
    // The surface rows are stride bytes apart, which can be more than one rectangle row, so each
    // row is copied on its own; the destination rows follow one another with no gap.
    const unsigned char* data = cairo_image_surface_get_data(pixels);
    size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(pixels));
    size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * kPixelBytes;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        std::memcpy(to, data + static_cast<size_t>(y) * stride + static_cast<size_t>(rect.left) * kPixelBytes, rowBytes);
        to += rowBytes;
    }
}

} // namespace

PixelPusher::PixelPusher(const Connection& connection)
    : m_connection(connection)
{
    // Graphics exposures are off, so image puts through this GC raise no exposure events of their
    // own.
    m_gc = xcb_generate_id(connection.get());
    std::uint32_t noExposures = 0;
    xcb_create_gc(connection.get(), m_gc, connection.Root(), XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

PixelPusher::~PixelPusher()
{
    // The segment goes before the GC.
    DetachSegment();
    xcb_free_gc(m_connection.get(), m_gc);
}

bool PixelPusher::AttachSegment(size_t bytes)
{
    // Any current segment is released first, so after a failure none is attached.
    DetachSegment();
    if (m_sharedMemoryRefused || !m_connection.HasShm())
        return false;
    // A shmget failure sets m_sharedMemoryRefused, and no later call tries shared memory again.
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        m_sharedMemoryRefused = true;
        return false;
    }
    void* memory = shmat(id, nullptr, 0);
    std::uint32_t segment = xcb_generate_id(m_connection.get());
    xcb_generic_error_t* error = nullptr;
    // xcb_request_check waits for the server's answer, so a refused attach shows up here and not
    // as a later error event.
    if (memory != reinterpret_cast<void*>(-1))
        error = xcb_request_check(m_connection.get(), xcb_shm_attach_checked(m_connection.get(), segment, static_cast<std::uint32_t>(id), 0));
    // Marked for removal at once: it goes when both sides have let it go,
    // also when this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1) || error) {
        std::free(error);
        if (memory != reinterpret_cast<void*>(-1))
            shmdt(memory);
        // A server on another machine cannot share memory with this one.
        DebugPrintf("x11: the server shares no memory with this process; images go through requests\n");
        m_sharedMemoryRefused = true;
        return false;
    }
    // Only a segment the server has attached is kept.
    m_segment = segment;
    m_memory = static_cast<std::uint8_t*>(memory);
    m_capacity = bytes;
    return true;
}

void PixelPusher::DetachSegment()
{
    if (!m_segment)
        return;
    xcb_shm_detach(m_connection.get(), m_segment);
    shmdt(m_memory);
    m_segment = 0;
    m_memory = nullptr;
    m_capacity = 0;
}

bool PixelPusher::Push(const std::vector<Target>& targets)
{
    // While the server may still read the last batch the memory cannot be reused; the damage stays
    // on the surfaces and is taken by a later call.
    if (m_busy)
        return false;
    if (!m_segment && !m_sharedMemoryRefused)
        AttachSegment(kInitialBytes);
    std::vector<Piece> pieces;
    size_t used = 0;
    for (const Target& target : targets) {
        // The lock is held while the damage is taken and its pixels copied, so the copied pixels
        // match the damage taken.
        platform::LockGuard guard(target.surface->Lock());
        gfx::Region damage = target.surface->TakeDamageLocked();
        if (damage.IsEmpty())
            continue;
        std::vector<RECT> rects = damage.Rects();
        // With more than 32 rectangles one bounding box is sent instead.
        if (rects.size() > kMostRectangles)
            rects = { damage.Bounds() };
        cairo_surface_t* pixels = target.surface->Cairo();
        // The pixels are read straight from cairo's memory, so pending cairo drawing is flushed
        // into it first.
        cairo_surface_flush(pixels);
        gfx::Region left;
        for (const RECT& rect : rects) {
            size_t bytes = BytesOf(rect);
            // A rectangle that does not fit in the rest of the segment waits for the next batch.
            // When it is the first of the batch it alone exceeds the segment: a 3000x1000
            // rectangle (12,000,000 bytes) against 8 MiB gets a new 12,000,000-byte segment.
            if (m_segment && used + bytes > m_capacity) {
                if (used == 0 && AttachSegment(std::max(bytes, kInitialBytes))) {
                    // Grown for a rectangle larger than the whole segment.
                } else {
                    // Rectangles left out go back on their surface as damage.
                    left.Union(gfx::Region(rect));
                    continue;
                }
            }
            std::uint8_t* to = nullptr;
            if (m_segment) {
                to = m_memory + used;
            } else {
                // Without a segment the plain buffer grows to hold each piece.
                m_plain.resize(used + bytes);
                to = m_plain.data() + used;
            }
            CopyRect(pixels, rect, to);
            pieces.push_back({ target.window, rect, used });
            used += bytes;
        }
        if (!left.IsEmpty())
            target.surface->AddDamageLocked(left);
    }
    if (pieces.empty())
        return false;
    Send(pieces);
    return true;
}

void PixelPusher::Send(const std::vector<Piece>& pieces)
{
    xcb_connection_t* connection = m_connection.get();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        auto width = static_cast<std::uint16_t>(piece.rect.right - piece.rect.left);
        auto height = static_cast<std::uint16_t>(piece.rect.bottom - piece.rect.top);
        auto x = static_cast<std::int16_t>(piece.rect.left);
        auto y = static_cast<std::int16_t>(piece.rect.top);
        if (m_segment) {
            // Only the last put asks the server for a completion event, so one completion ends the
            // whole batch.
            bool last = i + 1 == pieces.size();
            xcb_void_cookie_t cookie = xcb_shm_put_image(connection, piece.window, m_gc, width, height, 0, 0, width,
                height, x, y, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, m_segment, static_cast<std::uint32_t>(piece.offset));
            m_lastPut = cookie.sequence;
            continue;
        }
        // Plain requests carry as many rows as one request may hold.
        size_t rowBytes = static_cast<size_t>(width) * kPixelBytes;
        // Each plain request carries whole rows: with 4000-byte rows and a limit of 400,064 bytes,
        // (400,064 - 64) / 4000 = 100 rows per request; at least one row is always sent.
        size_t rowsPerRequest = std::max<size_t>(1, (m_connection.MaxRequestBytes() - 64) / rowBytes);
        for (std::uint16_t row = 0; row < height;) {
            auto rows = static_cast<std::uint16_t>(std::min<size_t>(rowsPerRequest, height - row));
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, piece.window, m_gc, width, rows, x,
                static_cast<std::int16_t>(y + row), 0, 24, static_cast<std::uint32_t>(rows * rowBytes),
                m_plain.data() + piece.offset + row * rowBytes);
            row = static_cast<std::uint16_t>(row + rows);
        }
    }
    // Plain requests carry their own copy of the pixels, so only the shared segment stays busy.
    m_busy = m_segment != 0;
}

bool PixelPusher::HandleEvent(const xcb_generic_event_t& event)
{
    if (!m_busy)
        return false;
    bool completion = m_connection.HasShm() && (event.response_type & 0x7F) == m_connection.ShmFirstEvent() + XCB_SHM_COMPLETION;
    // A window gone before the server read its pixels fails the put, and
    // no completion follows: the error ends the batch.
    bool failed = event.response_type == 0 && event.sequence == static_cast<std::uint16_t>(m_lastPut);
    if (!completion && !failed)
        return false;
    m_busy = false;
    return true;
}

} // namespace platform::window::x11
