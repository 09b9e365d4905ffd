/*
 * Keeps every menu in one process-wide table keyed by handle value and guarded by a single lock.
 * Each entry points to a record holding its ordered items and its colours. Each public call takes
 * the lock, finds the record and edits or copies its item vector. Insertion and lookup go through
 * ResolveLocked, by position or by command id. Readers get copies via SnapshotMenu, so they never
 * hold the lock. System menus are built on first request from the window's style, cached per
 * window and swept when their windows are gone; ChooseSystemMenuItem reads one and posts the
 * command.
 */
#include "platform/window/menus/Menu.h"

#include "platform/base/Lock.h"
#include "platform/base/CodePage.h"
#include "platform/window/core/Window.h"
#include "platform/window/menus/internal/MenuSnapshot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

using namespace platform::window;

namespace {

struct MenuItem {
    // MF_ bits as given, minus MF_BYPOSITION, which only matters while resolving a position.
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HBITMAP bitmap = nullptr;
};

struct MenuRecord {
    std::vector<MenuItem> items;
    // The plain look until a caller sets its own colours.
    MenuColours colours { 0xFFFFFF, 0xF0F0F0, 0xFFE8CC, 0xD77800, 0x979797, 0xD7D7D7, 0x000000 };
};

struct MenuTable {
    platform::Lock lock;
    std::uint32_t next GUARDED_BY(lock) = 0x40000;
    std::unordered_map<std::uint32_t, MenuRecord> menus GUARDED_BY(lock);
    // Windows' system menus. Handles are never reused, so an entry of a
    // destroyed window only waits for the next sweep.
    std::map<HWND, HMENU> systemMenus GUARDED_BY(lock);
};

MenuTable& Table()
{
    // Allocated once and never deleted, so the table outlives other statics.
    static auto* table = new MenuTable;
    return *table;
}

// Under the table lock.
MenuRecord* FindLocked(HMENU menu) REQUIRES(Table().lock)
{
    auto it = Table().menus.find(HandleValue(menu));
    return it == Table().menus.end() ? nullptr : &it->second;
}

HMENU AddLocked(MenuRecord record) REQUIRES(Table().lock)
{
    // Each call takes a new value and advances the counter.
    std::uint32_t value = Table().next++;
    Table().menus.emplace(value, std::move(record));
    return HandleFromValue<HMENU>(value);
}

// The index of the item `position` names, or -1; `insertion` lets a
// position past the end mean "append".
int ResolveLocked(const MenuRecord& record, UINT position, UINT flags, bool insertion) REQUIRES(Table().lock)
{
    int count = static_cast<int>(record.items.size());
    if (flags & MF_BYPOSITION) {
        if (position < static_cast<UINT>(count))
            return static_cast<int>(position);
        return insertion ? count : -1;
    }
    for (int i = 0; i < count; ++i) {
        if (!(record.items[i].flags & MF_SEPARATOR) && record.items[i].id == position)
            return i;
    }
    return insertion ? count : -1;
}

// MF_STRING, MF_ENABLED and MF_BYCOMMAND are zero and always pass; any other bit makes Insert
// fail.
constexpr UINT kKnownFlags = MF_GRAYED | MF_DISABLED | MF_BYPOSITION | MF_SEPARATOR;

BOOL Insert(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text, bool append)
{
    // Unknown flags are refused before the table is locked or the menu is looked up.
    if (flags & ~kKnownFlags)
        return FALSE;
    platform::LockGuard guard(Table().lock);
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return FALSE;
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    // A separator's id is forced to 0 and its text dropped, so command lookups never land on it.
    item.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    // Resolving with insertion never yields -1, so the insert index is always between 0 and the
    // item count.
    int at = append ? static_cast<int>(record->items.size()) : ResolveLocked(*record, position, flags, true);
    record->items.insert(record->items.begin() + at, std::move(item));
    return TRUE;
}

struct SystemItem {
    UINT id;
    DWORD requiredStyle;
    const char* utf8Text;
};

// The system menu's commands, each shown when the window has the style.
MenuRecord DefaultSystemMenu(DWORD style)
{
    // A null text marks the separator, which is always kept; a zero requiredStyle keeps the item
    // for every style. Example: WS_SYSMENU | WS_MINIMIZEBOX gives Move, Minimize, the separator
    // and Close.
    static const SystemItem items[] = {
        { SC_RESTORE, WS_MAXIMIZEBOX, "还原(&R)" },
        { SC_MOVE, 0, "移动(&M)" },
        { SC_SIZE, WS_THICKFRAME, "大小(&S)" },
        { SC_MINIMIZE, WS_MINIMIZEBOX, "最小化(&N)" },
        { SC_MAXIMIZE, WS_MAXIMIZEBOX, "最大化(&X)" },
        { 0, 0, nullptr },
        { SC_CLOSE, 0, "关闭(&C)\tAlt+F4" },
    };
    MenuRecord record;
    for (const SystemItem& item : items) {
        if (!item.utf8Text) {
            record.items.push_back({ MF_SEPARATOR, 0, {}, nullptr });
            continue;
        }
        if (item.requiredStyle && !(style & item.requiredStyle))
            continue;
        // The UTF-8 texts pass through GBK on the way in, since menu items hold GBK text.
        record.items.push_back({ MF_STRING, item.id, GBK(item.utf8Text), nullptr });
    }
    return record;
}

MenuItemInfo InfoOf(const MenuItem& item)
{
    MenuItemInfo info;
    info.text = item.text;
    info.id = item.id;
    // MF_GRAYED and MF_DISABLED both appear to automation as greyed.
    info.greyed = item.flags & (MF_GRAYED | MF_DISABLED);
    info.separator = item.flags & MF_SEPARATOR;
    info.bitmap = item.bitmap;
    return info;
}

} // namespace

HMENU CreatePopupMenu()
{
    platform::LockGuard guard(Table().lock);
    return AddLocked({});
}

BOOL DestroyMenu(HMENU menu)
{
    platform::LockGuard guard(Table().lock);
    if (!Table().menus.erase(HandleValue(menu)))
        return FALSE;
    // Cache entries that point at the destroyed menu are dropped, so the next GetSystemMenu builds
    // a fresh one.
    std::erase_if(Table().systemMenus, [menu](const auto& entry) { return entry.second == menu; });
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    platform::LockGuard guard(Table().lock);
    return FindLocked(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    // Position is ignored and MF_BYPOSITION cleared, so the item always goes at the end.
    return Insert(menu, 0, flags & ~MF_BYPOSITION, id, text, true);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return Insert(menu, position, flags, id, text, false);
}

int GetMenuItemCount(HMENU menu)
{
    platform::LockGuard guard(Table().lock);
    MenuRecord* record = FindLocked(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP)
{
    platform::LockGuard guard(Table().lock);
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return FALSE;
    // Resolved without insertion, so a missing item fails. Only the unchecked bitmap is stored.
    int at = ResolveLocked(*record, position, flags, false);
    if (at < 0)
        return FALSE;
    record->items[static_cast<size_t>(at)].bitmap = unchecked;
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    if (!IsWindow(window))
        return nullptr;
    // The style is read before the menu table is locked.
    auto style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    platform::LockGuard guard(Table().lock);
    // Entries of dead windows are swept here, on every call.
    std::erase_if(Table().systemMenus, [](const auto& entry) { return !IsWindow(entry.first); });
    auto it = Table().systemMenus.find(window);
    if (revert) {
        if (it != Table().systemMenus.end()) {
            // Reverting drops the cached menu, so the next request rebuilds the default items.
            Table().menus.erase(HandleValue(it->second));
            Table().systemMenus.erase(it);
        }
        return nullptr;
    }
    // A window without WS_SYSMENU gets null, even when a menu is still cached for it.
    if (!(style & WS_SYSMENU))
        return nullptr;
    if (it != Table().systemMenus.end())
        return it->second;
    HMENU menu = AddLocked(DefaultSystemMenu(style));
    Table().systemMenus.emplace(window, menu);
    return menu;
}

namespace platform::window {

BOOL SetMenuColours(HMENU menu, const MenuColours& colours)
{
    platform::LockGuard guard(Table().lock);
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return FALSE;
    record->colours = colours;
    return TRUE;
}

std::vector<MenuItemInfo> MenuItems(HMENU menu)
{
    std::optional<MenuSnapshot> snapshot = SnapshotMenu(menu);
    return snapshot ? snapshot->items : std::vector<MenuItemInfo>();
}

std::optional<MenuSnapshot> SnapshotMenu(HMENU menu)
{
    platform::LockGuard guard(Table().lock);
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return std::nullopt;
    MenuSnapshot snapshot;
    // Colours and items are copied under the lock, so callers read them afterwards without it.
    snapshot.colours = record->colours;
    for (const MenuItem& item : record->items)
        snapshot.items.push_back(InfoOf(item));
    return snapshot;
}

bool ChooseSystemMenuItem(HWND window, UINT id)
{
    // This may create the system menu. A window without one gives a null menu, so MenuItems
    // returns nothing and the result is false.
    HMENU menu = GetSystemMenu(window, FALSE);
    for (const MenuItemInfo& item : MenuItems(menu)) {
        // Only the first non-separator item with this id is considered; if that item is greyed,
        // the result is false and nothing is posted.
        if (!item.separator && item.id == id)
            return !item.greyed && PostMessage(window, WM_SYSCOMMAND, id, 0);
    }
    return false;
}

} // namespace platform::window
