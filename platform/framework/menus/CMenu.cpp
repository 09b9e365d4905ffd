/*
 * Implements CMenu over HMENU handles and the CNewMenu kit, which keeps the bitmaps it loads for
 * items in m_bitmaps and frees them in DestroyMenu. FromHandle keeps one wrapper per menu handle
 * per thread in a thread-local map, so repeated calls on one thread return the same pointer. The
 * draw style is a process-wide atomic that holds kKitStyle at all times.
 */
#include "platform/framework/menus/CMenu.h"

#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/core/CWnd.h"
#include "platform/gfx/Gdi.h"
#include "platform/resources/Resources.h"

#include <atomic>
#include <map>
#include <memory>

namespace {

constexpr UINT kKitStyle = 8;
std::atomic<UINT> g_drawStyle { kKitStyle };

// Temporary wrappers, per thread, dropped when their menu is gone.
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus()
{
    thread_local std::map<HMENU, std::unique_ptr<CMenu>> menus;
    return menus;
}

} // namespace

CMenu::~CMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    auto& temporaries = TemporaryMenus();
    // Entries for menus that are no longer valid are pruned on every call, before the new handle
    // is checked.
    std::erase_if(temporaries, [](const auto& entry) { return !::IsMenu(entry.first); });
    if (!::IsMenu(menu))
        return nullptr;
    // operator[] inserts an empty slot the first time a handle is seen, which is then filled;
    // later calls find the existing wrapper.
    auto& wrapper = temporaries[menu];
    if (!wrapper) {
        wrapper = std::make_unique<CMenu>();
        wrapper->m_hMenu = menu;
    }
    return wrapper.get();
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    // m_hMenu is cleared whether or not destruction succeeds; FALSE when nothing was held.
    BOOL destroyed = m_hMenu && ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return destroyed;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::AppendMenu(m_hMenu, flags, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::InsertMenu(m_hMenu, position, flags, id, text);
}

UINT CMenu::GetMenuItemCount() const
{
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}

CNewMenu::~CNewMenu()
{
    // Afterwards m_hMenu is null, so ~CMenu, which runs next, does not destroy the menu a second
    // time.
    CNewMenu::DestroyMenu();
}

UINT CNewMenu::SetMenuDrawMode(UINT style)
{
    // Only kKitStyle is ever stored and g_drawStyle starts at it, so this always returns 8.
    if (style != kKitStyle)
        return g_drawStyle.load();
    return g_drawStyle.exchange(style);
}

BOOL CNewMenu::SetMenuColours(const platform::window::MenuColours& colours)
{
    return platform::window::SetMenuColours(m_hMenu, colours);
}

BOOL CNewMenu::InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, UINT bitmapId)
{
    if (!InsertMenu(position, flags, id, text))
        return FALSE;
    if (!bitmapId)
        return TRUE;
    HBITMAP bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId));
    if (!bitmap)
        return TRUE;
    m_bitmaps.push_back(bitmap);
    // The item just inserted: by position it sits at `position` (or last
    // when that is past the end); by command it is the item with `id`.
    if (flags & MF_BYPOSITION) {
        // The insert succeeded, so count is at least 1; with position 9 and 4 items after the
        // insert, index 3 gets the bitmap.
        UINT count = GetMenuItemCount();
        ::SetMenuItemBitmaps(m_hMenu, position < count ? position : count - 1, MF_BYPOSITION, bitmap, nullptr);
    } else {
        ::SetMenuItemBitmaps(m_hMenu, static_cast<UINT>(id), MF_BYCOMMAND, bitmap, nullptr);
    }
    return TRUE;
}

BOOL CNewMenu::DestroyMenu()
{
    BOOL destroyed = CMenu::DestroyMenu();
    for (HBITMAP bitmap : m_bitmaps)
        DeleteObject(bitmap);
    m_bitmaps.clear();
    return destroyed;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    // The wrapper comes from FromHandle, so it is the calling thread's shared one, or null when no
    // valid menu comes back.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}
