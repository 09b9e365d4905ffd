#pragma once

// Global memory blocks and COM streams over them, as far as the image
// loader uses them: the system copies resource bytes into a block, makes a
// stream on it and creates an image from the stream. Thread-safe.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <span>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
// Blocks handed to the clipboard; every block is shareable here.
constexpr UINT GMEM_DDESHARE = 0x2000;

// Null for a size of 0 or beyond what can be allocated.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// The block's bytes until GlobalFree; null for a stale handle.
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Null on success, the handle on failure, as on the platform.
HGLOBAL GlobalFree(HGLOBAL block);

// A reference-counted stream over a block. The image loader reads it whole.
class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // The stream's bytes (empty when its block was freed); valid while the
    // stream lives and its block is not freed.
    virtual std::span<const std::uint8_t> Bytes() = 0;

protected:
    virtual ~IStream() = default;
};

// With `deleteOnRelease`, the last Release frees the block.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
