#pragma once

// The window mover that the browser panel shares with the host: the host's
// main window and the windows attached to it (the panel) move together when
// the main window is dragged, and every dragged window snaps to nearby
// edges (other windows, the work area) within 15 pixels.
//
// The host works on the panel library's object through its address, so the
// fields keep one layout, in this order, for both: 32-bit integers and
// native pointers and handles, standard layout. Host and library compile
// this same class.
//
// Dragging takes the lock for each drag step; adding, removing and
// refreshing do not. All callers are on the host's user-interface thread.

#include "platform/base/WinTypes.h"
#include "platform/kernel/CriticalSection.h"

#include <cstdint>
#include <type_traits>

// One window of a list, with its screen rectangle.
struct MoverNode {
    HWND window;
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    MoverNode* next;
};

// A singly linked list behind a dummy head node.
struct MoverList {
    MoverNode* head;
    MoverNode* tail;
    MoverNode* cursor;
};

class CWindowMover {
public:
    CWindowMover();
    ~CWindowMover();
    CWindowMover(const CWindowMover&) = delete;
    CWindowMover& operator=(const CWindowMover&) = delete;

    void AddWindow(HWND window);
    // The first node of `window`; nothing when it is not listed.
    void RemoveWindow(HWND window);
    bool IsAttached(HWND window) const;
    // `point` in the client coordinates of `window`.
    void BeginDrag(HWND window, POINT point);
    // Moves the group while a drag is under way and the left button is
    // down; nothing otherwise.
    void DragTo(POINT point);
    void EndDrag();
    // Reads the screen rectangles of the main window (when it has one) and
    // of every attached window that still exists.
    void RefreshRects();

    // The host's main window (the host sets `m_pMainNode->window`).
    MoverNode* m_pMainNode;
    MoverList m_attached;
    MoverList m_moving;
    MoverList m_targets;
    HWND m_hDragged;
    std::int32_t m_workLeft;
    std::int32_t m_workTop;
    std::int32_t m_workRight;
    std::int32_t m_workBottom;
    std::int32_t m_nSnapThreshold;
    bool m_bDragging;
    std::int32_t m_startLeft;
    std::int32_t m_startTop;
    std::int32_t m_startRight;
    std::int32_t m_startBottom;
    std::int32_t m_pressX;
    std::int32_t m_pressY;
    std::int32_t m_nHorizontalSnap;
    std::int32_t m_reservedHorizontal;
    std::int32_t m_nVerticalSnap;
    std::int32_t m_reservedVertical;
    std::int32_t m_offsetX;
    std::int32_t m_offsetY;
    CRITICAL_SECTION m_lock;

private:
    void BuildMovingGroup(HWND window);
    void GatherTouching();
    void PullTouching(const MoverNode& member);
    void OffsetGroup();
    void ComputeSnap();
    void SnapX(std::int32_t distance);
    void SnapY(std::int32_t distance);
    void MoveGroupWindows();
};

static_assert(std::is_standard_layout_v<CWindowMover>);
