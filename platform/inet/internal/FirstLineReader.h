#pragma once

// The form client's reader of a reply: it collects the body up to its first
// line feed, in the pieces libcurl hands over, and stops the transfer there
// or once the line passes its limit. Header only, so that its fuzz target
// compiles it in.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct FirstLineReader {
    explicit FirstLineReader(size_t limit)
        : limit(limit)
    {
    }

    size_t limit;
    std::string line;
    bool complete = false; // the line feed came
    bool tooLong = false;

    // A libcurl write callback: the bytes taken, or 0 to stop the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        auto& reader = *static_cast<FirstLineReader*>(self);
        const std::string_view piece(data, size * count);
        const size_t end = piece.find('\n');
        reader.line.append(piece.substr(0, end));
        if (reader.line.size() > reader.limit) {
            reader.tooLong = true;
            return 0;
        }
        if (end != std::string_view::npos) {
            reader.complete = true;
            return 0;
        }
        return piece.size();
    }
};

} // namespace platform
