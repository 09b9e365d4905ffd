/*
 * Turns a zip item's raw fields into Windows terms: external attributes become attribute bits and
 * a link test, the packed DOS date and time becomes a file time, and an extra field's
 * extended-timestamp block becomes up to three file times that overwrite those already in a
 * ZipItemTimes.
 */
#include "newswindow/ZipItemRules.h"

#include "platform/base/Clock.h"
#include "platform/files/FileApi.h"


namespace {

constexpr std::uint32_t kUnixDirectory = 0x40000000;
constexpr std::uint32_t kUnixOwnerWrite = 0x00800000;
constexpr std::uint32_t kUnixTypeMask = 0xF0000000;
constexpr std::uint32_t kUnixLinkType = 0xA0000000;
constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosHidden = 0x02;
constexpr std::uint32_t kDosSystem = 0x04;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kDosArchive = 0x20;

constexpr std::uint16_t kExtendedTimestampTag = 0x5455; // "UT"
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

std::uint16_t ReadLittle16(const BYTE* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ReadLittle32(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
        | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

FILETIME UnixSecondsToFileTime(std::uint32_t seconds)
{
    return platform::UnixMicrosToFileTime(static_cast<std::int64_t>(seconds) * kMicrosPerSecond);
}

} // namespace

DWORD ZipItemAttributes(std::uint32_t externalAttributes)
{
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    // Either directory bit replaces the start value; the later bits are added on top of it, so a
    // directory can also be hidden, read-only or system.
    if ((externalAttributes & kUnixDirectory) != 0 || (externalAttributes & kDosDirectory) != 0)
        attributes = FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY;
    if ((externalAttributes & kDosArchive) != 0)
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if ((externalAttributes & kDosHidden) != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // An item with no Unix half, such as external attributes 0x20, has the owner write bit clear,
    // so it gets NORMAL | ARCHIVE | READONLY.
    if ((externalAttributes & kDosReadOnly) != 0 || (externalAttributes & kUnixOwnerWrite) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if ((externalAttributes & kDosSystem) != 0)
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    return attributes;
}

bool IsZipLinkEntry(std::uint32_t externalAttributes)
{
    return (externalAttributes & kUnixTypeMask) == kUnixLinkType;
}

FILETIME ZipDosTimeToFileTime(std::uint32_t dosDateTime)
{
    const unsigned date = dosDateTime >> 16;
    const unsigned time = dosDateTime & 0xFFFF;
    const int year = 1980 + static_cast<int>(date >> 9);
    const int month = static_cast<int>((date >> 5) & 0x0F);
    const int day = static_cast<int>(date & 0x1F);
    const int hour = static_cast<int>(time >> 11);
    const int minute = static_cast<int>((time >> 5) & 0x3F);
    // The DOS field counts seconds in two-second steps: a field of 29 gives 58, and one of 30
    // gives 60, which the check below refuses.
    const int second = static_cast<int>((time & 0x1F) * 2);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return {};
    const std::time_t local = platform::LocalTimeFromFields(year, month, day, hour, minute, second);
    // A result of -1 from the local-time conversion is taken as failure and, like impossible
    // fields, gives the zero time.
    if (local == -1)
        return {};
    return platform::UnixMicrosToFileTime(static_cast<std::int64_t>(local) * kMicrosPerSecond);
}

void ApplyExtendedTimestamp(const BYTE* extra, size_t size, ZipItemTimes& times)
{
    size_t offset = 0;
    // Each step needs at least the 4-byte tag and size header, so a trailing stub shorter than
    // that ends the walk quietly.
    while (extra && size - offset >= 4 && offset < size) {
        const std::uint16_t tag = ReadLittle16(extra + offset);
        const size_t length = ReadLittle16(extra + offset + 2);
        const size_t data = offset + 4;
        // A block whose stated size runs past the field ends the walk with the times unchanged.
        if (length > size - data)
            return;
        if (tag == kExtendedTimestampTag && length >= 1) {
            const BYTE flags = extra[data];
            size_t at = data + 1;
            const size_t end = data + length;
            FILETIME* targets[] = { &times.modification, &times.access, &times.creation };
            for (int bit = 0; bit < 3; ++bit) {
                if ((flags & (1 << bit)) == 0)
                    continue;
                // A time cut short stops the walk here, but times already read stay applied: flags
                // 0x03 with a length of 5 set only the modification time.
                if (end - at < 4)
                    return;
                *targets[bit] = UnixSecondsToFileTime(ReadLittle32(extra + at));
                at += 4;
            }
            // Only the first UT block counts; any later one is never read.
            return;
        }
        offset = data + length;
    }
}
