#pragma once

// The framework's menu wrapper and the owner-drawn menu kit built on it.
// A `CMenu` owns the menu it created or was attached to until Detach or
// DestroyMenu; its destructor destroys what it still owns.

#include "platform/base/WinTypes.h"
#include "platform/window/menus/Menu.h"

#include <vector>

class CWnd;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // A wrapper of the calling thread for `menu` that does not own it and
    // lives as long as the menu; null for an invalid menu.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    // Takes ownership; FALSE when the object already holds a menu.
    BOOL Attach(HMENU menu);
    HMENU Detach();
    virtual BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    UINT GetMenuItemCount() const;
    // As the system call, with the owner's window.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    HMENU m_hMenu = nullptr;
};

// The owner-drawn menu kit: menus drawn with the kit's seven colours and a
// bitmap resource beside an item. The kit has one drawing style, number 8;
// selecting another number leaves it as it is.
class CNewMenu : public CMenu {
public:
    ~CNewMenu() override;

    // The kit's drawing style for every menu; returns the one before.
    static UINT SetMenuDrawMode(UINT style);

    // COLORREFs in the order of `platform::window::MenuColour`.
    BOOL SetMenuColours(const platform::window::MenuColours& colours);
    // Inserts by position or command and shows the module's bitmap resource
    // `bitmapId` beside the item (none for 0 or a missing resource).
    BOOL InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, UINT bitmapId);
    // Also frees the bitmaps the kit loaded.
    BOOL DestroyMenu() override;

private:
    std::vector<HBITMAP> m_bitmaps;
};
