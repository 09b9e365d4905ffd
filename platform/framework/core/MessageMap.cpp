/*
 * Searches a class's table and then each base table in turn and returns the first matching entry,
 * so a derived entry shadows its base's. Message entries match a closed range; registered entries
 * match the variable's current number, never while it is 0; control entries need the same kind and
 * code and an id inside [firstId, lastId].
 */
#include "platform/framework/core/MessageMap.h"

namespace platform::framework {

namespace {

template <typename Matches>
const MessageEntry* FindEntry(const MessageMap* map, Matches matches)
{
    for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
        for (size_t i = 0; i < map->count; ++i) {
            if (matches(map->entries[i]))
                return &map->entries[i];
        }
    }
    return nullptr;
}

} // namespace

const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message)
{
    return FindEntry(map, [message](const MessageEntry& entry) {
        switch (entry.kind) {
        case EntryKind::Message:
            return message >= entry.message && message <= entry.lastMessage;
        case EntryKind::Registered:
            return entry.registered != nullptr && *entry.registered != 0 && *entry.registered == message;
        default:
            return false;
        }
    });
}

const MessageEntry* FindControlEntry(const MessageMap* map, EntryKind kind, UINT code, UINT id)
{
    return FindEntry(map, [=](const MessageEntry& entry) {
        return entry.kind == kind && entry.code == code && id >= entry.firstId && id <= entry.lastId;
    });
}

} // namespace platform::framework
