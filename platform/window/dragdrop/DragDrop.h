#pragma once

// OLE drag and drop, as far as a drop target for files needs it: a target
// registered for a window, data objects, the CF_HDROP file list, and the
// drag session that plays the drag source (the shell) for tests and the
// demo.
//
// A target's callbacks always run on the thread that registered it: a
// session on another thread hands each call over as a sent message and
// waits, so that thread must be serving sends (its message loop, a modal
// loop or a serving wait).

#include "platform/base/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

using DROPEFFECT = DWORD;
using CLIPFORMAT = WORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

struct POINTL {
    LONG x;
    LONG y;
};

// Dragged data.
class IDataObject {
public:
    virtual bool HasFormat(CLIPFORMAT format) const = 0;
    // A new block with the data of `format`, which the caller frees; null
    // when the object does not hold it.
    virtual HGLOBAL CopyData(CLIPFORMAT format) const = 0;

protected:
    ~IDataObject() = default;
};

// What a registered window answers. Points are screen coordinates; `effect`
// comes in as the effects the source allows and goes out as the target's
// answer.
class IDropTarget {
public:
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL screen, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL screen, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL screen, DWORD* effect) = 0;

protected:
    ~IDropTarget() = default;
};

// The target stays the caller's and must be revoked before it goes; a
// destroyed window's registration ends with it.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);

// The header of a CF_HDROP block; the GBK paths follow at `pFiles`, each
// ended by a NUL, the list by one more.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

// `drop` is the locked CF_HDROP block. Index 0xFFFFFFFF gives the count;
// otherwise the path's length, copying at most `size` - 1 bytes and a NUL
// into `file` when it is given; 0 for an index past the end.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size);
#define DragQueryFileA DragQueryFile

namespace platform::window {

// A data object holding CF_HDROP with these GBK paths, in this order.
std::shared_ptr<IDataObject> MakeFileListData(std::vector<std::string> paths);
// A data object holding CF_TEXT only.
std::shared_ptr<IDataObject> MakeTextData(std::string gbkText);

// One drag from outside the process across the screen. Moving onto another
// registered window leaves the old one first; a window without a target
// gets nothing and answers DROPEFFECT_NONE. The key state is MK_LBUTTON
// while dragging and 0 at the drop. Ending the session over a target
// without a drop leaves it.
class DragSession {
public:
    explicit DragSession(std::shared_ptr<IDataObject> data,
        DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    ~DragSession();
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    // The drag arrives at, or moves to, `screen`: DragEnter on a new
    // target, DragOver on the same one. Returns the target's effect.
    DROPEFFECT MoveTo(POINT screen);
    // Drops at `screen` (entering first when needed); the target's effect.
    // A target whose last answer was DROPEFFECT_NONE gets DragLeave in
    // place of the drop, and the result is DROPEFFECT_NONE. The session is
    // over.
    DROPEFFECT DropAt(POINT screen);
    // The pointer leaves the target (Esc, or off every window).
    void Leave();
    // The registered window the drag is over now; null when none.
    HWND Target() const { return m_target; }

private:
    std::shared_ptr<IDataObject> m_data;
    DROPEFFECT m_allowed;
    HWND m_target = nullptr;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

} // namespace platform::window
