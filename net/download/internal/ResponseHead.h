#pragma once

// The response head as the downloader reads it from its connection, and the
// header fields it looks up in it. Everything is bounded: the head by
// `kResponseHeadLimit` bytes of the stream, the lookups by the head's length.

#include "net/download/internal/ReceiveRing.h"
#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A head longer than this is no answer a download can use.
constexpr std::size_t kResponseHeadLimit = 64 * 1024;

enum class HeadRead {
    Complete, // up to the empty line that ends it
    Failed,   // the connection gave no more bytes
    TooLong,  // more than `kResponseHeadLimit` bytes came without an empty line
};

// Reads the head line by line, in pieces of at most 1023 bytes: a piece that
// ends a line gets CR LF, a cut piece is joined to the next one, and the head
// ends only at an empty line of the stream. `head` holds the lines read, NUL
// bytes included; every byte taken from the stream counts towards the limit.
HeadRead ReadResponseHead(ReceiveRing& ring, int timeoutMs, CString& head);

// The value of the header line that starts with `name` (lower case, with its
// colon) in a lower-cased head, up to that line's CR LF; its offset in the
// head, or npos. The first line is the status line and never a header.
std::size_t FindHeaderValue(std::string_view lowerHead, std::string_view name, std::string_view& value);

// N of "Content-Range: bytes N-M/T" in a head (names in any case), or -1
// when the head has no such line or its value does not read so.
std::int64_t ContentRangeStart(std::string_view head);
