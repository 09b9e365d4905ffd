// The cursor: its position, the system cursors and the current one.

#include "platform/base/Lock.h"
#include "platform/window/input/Input.h"

#include "platform/gfx/GdiHandleTable.h"
#include "platform/window/display/Display.h"

#include <cstdint>
#include <utility>

namespace {

// One process-wide cursor position and current cursor, under one lock.
struct CursorState {
    platform::Lock lock;
    POINT position GUARDED_BY(lock) {};
    HCURSOR cursor GUARDED_BY(lock) = nullptr;
};

CursorState& Cursors()
{
    // Never freed, so it stays usable during static destruction.
    static CursorState* state = new CursorState;
    return *state;
}

// Cursor handles stand apart from the GDI table's numbers.
constexpr std::uint32_t kCursorBase = 0xC0DE0000;

} // namespace

namespace platform::window {

WORD SystemCursorId(HCURSOR cursor)
{
    std::uint32_t value = HandleValue(cursor);
    // Only handles whose top 16 bits equal kCursorBase are system cursors; they give back their
    // low 16 bits, and every other handle gives 0.
    return (value & 0xFFFF0000) == kCursorBase ? static_cast<WORD>(value & 0xFFFF) : 0;
}

} // namespace platform::window

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    platform::LockGuard guard(Cursors().lock);
    *point = Cursors().position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    platform::LockGuard guard(Cursors().lock);
    Cursors().position = { x, y };
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    auto id = reinterpret_cast<std::uintptr_t>(name);
    // Only system cursors load: a null instance and a numeric id from 32512 through 0xFFFF. Id
    // 32512 gives the handle kCursorBase | 32512, which SystemCursorId maps back to 32512.
    if (instance || id > 0xFFFF || id < 32512)
        return nullptr;
    return HandleFromValue<HCURSOR>(kCursorBase | static_cast<std::uint32_t>(id));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = nullptr;
    {
        platform::LockGuard guard(Cursors().lock);
        previous = std::exchange(Cursors().cursor, cursor);
    }
    // The display hears only of a real change, and it is told outside the lock.
    if (previous != cursor)
        platform::window::CurrentDisplay()->CursorChanged(cursor);
    return previous;
}

HCURSOR GetCursor()
{
    platform::LockGuard guard(Cursors().lock);
    return Cursors().cursor;
}
