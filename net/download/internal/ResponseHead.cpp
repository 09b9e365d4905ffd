/*
 * Collects an HTTP response head from the ring line by line and searches it. ReadResponseHead
 * rebuilds each line with a CRLF and stops at the blank line, so the head it returns ends with the
 * last header's CRLF and holds no blank line. FindHeaderValue expects a lowered head;
 * ContentRangeStart lowers its own copy before calling it.
 */
#include "net/download/internal/ResponseHead.h"

#include "platform/base/AsciiCase.h"

#include <string>

namespace {

constexpr std::size_t kLinePiece = 1024;

} // namespace

HeadRead ReadResponseHead(ReceiveRing& ring, int timeoutMs, CString& head)
{
    head.Empty();
    char buffer[kLinePiece];
    bool continuing = false;
    std::size_t consumed = 0;
    for (;;) {
        LineCut cut = LineCut::Failed;
        LinePiece piece;
        if (RingReadLine(ring, buffer, sizeof buffer, cut, timeoutMs, &piece) != 0)
            return HeadRead::Failed;
        // Only an empty line that began a line ends the head; an empty Complete right after a Cut
        // piece is the tail of a longer line.
        if (cut == LineCut::Complete && piece.stored == 0 && !continuing)
            return HeadRead::Complete;
        // Counted from the stream, not the text, so that NUL bytes and line
        // ends count too.
        consumed += piece.consumed;
        // kResponseHeadLimit bounds the bytes taken from the stream, so a server sending endless
        // header lines is cut off.
        if (consumed > kResponseHeadLimit)
            return HeadRead::TooLong;
        head.Append(buffer, static_cast<int>(piece.stored));
        if (cut == LineCut::Complete)
            head += "\r\n";
        continuing = cut == LineCut::Cut;
    }
}

std::size_t FindHeaderValue(std::string_view lowerHead, std::string_view name, std::string_view& value)
{
    // The search starts after the first CRLF, so the status line is never matched, and names match
    // only at a line start.
    std::size_t lineStart = lowerHead.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        if (lowerHead.substr(lineStart, name.size()) == name) {
            std::size_t start = lineStart + name.size();
            std::size_t end = lowerHead.find("\r\n", start);
            // The value runs to the line's CRLF and keeps its leading blanks; the returned offset
            // lets a caller cut the same span from the original head.
            value = lowerHead.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            return start;
        }
        lineStart = lowerHead.find("\r\n", lineStart);
    }
    return std::string_view::npos;
}

std::int64_t ContentRangeStart(std::string_view head)
{
    std::string lower = platform::AsciiLowered(head);
    std::string_view value;
    if (FindHeaderValue(lower, "content-range:", value) == std::string_view::npos)
        return -1;
    std::size_t at = value.find_first_not_of(" \t");
    if (at == std::string_view::npos || value.substr(at, 5) != "bytes")
        return -1;
    at = value.find_first_not_of(" \t", at + 5);
    constexpr std::int64_t kLimit = INT64_MAX / 10 - 10;
    std::int64_t start = 0;
    std::size_t digits = 0;
    for (; at != std::string_view::npos && at + digits < value.size() && value[at + digits] >= '0' && value[at + digits] <= '9'; ++digits) {
        if (start > kLimit)
            return -1;
        start = start * 10 + (value[at + digits] - '0');
    }
    // For "Content-Range: bytes 500-999/1000" this returns 500; a missing header, no digits, no
    // "-" after them or a number past kLimit gives -1.
    return digits > 0 && at + digits < value.size() && value[at + digits] == '-' ? start : -1;
}
