#pragma once

// The rules that turn what a zip archive says about an item into what the
// extraction does: Windows attributes, file times, and the path the item
// may be written to. Pure functions over outside data; nothing here asserts
// on it. Thread-safe.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

// The attribute rule: FILE_ATTRIBUTE_NORMAL, or 0x90 for a directory (Unix
// or DOS bit), plus archive, hidden, read-only (DOS bit, or the Unix owner
// write bit clear) and system. An archive made on Windows (no Unix half)
// therefore marks every item read-only.
DWORD ZipItemAttributes(std::uint32_t externalAttributes);

// A symbolic link entry (Unix file type 0120000 in the high half). Such
// entries are never created as links.
bool IsZipLinkEntry(std::uint32_t externalAttributes);

// An item's MS-DOS date (high 16 bits) and time (low 16 bits), which zip
// tools write in local time, as a file time. Fields that make no time give
// the zero time.
FILETIME ZipDosTimeToFileTime(std::uint32_t dosDateTime);

struct ZipItemTimes {
    FILETIME access {};
    FILETIME creation {};
    FILETIME modification {};
};

// Applies an extended-timestamp block ("UT") of a local extra field: its
// flags select modification (bit 0), access (bit 1) and creation (bit 2)
// times, each 32-bit Unix seconds, in that order. The field is walked block
// by block (tag, little-endian size, data); a block or time that the field
// cuts short is ignored.
void ApplyExtendedTimestamp(const BYTE* extra, size_t size, ZipItemTimes& times);
