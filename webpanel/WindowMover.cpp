/*
 * Keeps the attached windows in a list, and for each drag builds two more lists: the windows that
 * move and the edges they snap to. BeginDrag captures the mouse, rereads the stored rectangles and
 * builds the group. Each DragTo shifts the group by the pointer's movement, snaps it to a target
 * edge within the threshold and moves the real windows. EndDrag releases the capture. Dragging the
 * host's main window carries along attached windows chained to it by touching edges, while an
 * attached window dragged on its own moves by itself.
 */
#include "webpanel/WindowMover.h"

#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// Each drag step starts from these values. Both are far above the 15-pixel threshold, so nothing
// snaps unless ComputeSnap finds an edge.
constexpr std::int32_t kNoHorizontalSnap = 800;
constexpr std::int32_t kNoVerticalSnap = 600;

MoverNode* NewNode(HWND window, const RECT& rect)
{
    return new MoverNode { window, rect.left, rect.top, rect.right, rect.bottom, nullptr };
}

void InitList(MoverList& list)
{
    // The dummy head lets walks start at head->next, and lets Append and unlinking work the same
    // way on an empty list.
    list.head = new MoverNode {};
    list.tail = list.head;
    list.cursor = list.head;
}

void Append(MoverList& list, MoverNode* node)
{
    node->next = nullptr;
    list.tail->next = node;
    list.tail = node;
}

void ClearList(MoverList& list)
{
    // Frees the real nodes but keeps the head, which leaves the list empty and ready for the next
    // drag.
    MoverNode* node = list.head->next;
    while (node != nullptr) {
        MoverNode* next = node->next;
        delete node;
        node = next;
    }
    list.head->next = nullptr;
    list.tail = list.head;
    list.cursor = list.head;
}

RECT RectOf(const MoverNode& node)
{
    return { node.left, node.top, node.right, node.bottom };
}

void ReadRect(MoverNode& node)
{
    RECT rect {};
    // A window that is gone or cannot be read keeps its last stored rectangle.
    if (node.window == nullptr || !IsWindow(node.window) || !GetWindowRect(node.window, &rect))
        return;
    node.left = rect.left;
    node.top = rect.top;
    node.right = rect.right;
    node.bottom = rect.bottom;
}

bool Touches(const MoverNode& g, const MoverNode& t)
{
    // Equal edge coordinates alone decide, for example g.left == t.right. Only the top-top and
    // bottom-bottom cases also need g.right >= t.left.
    return g.left == t.left || g.left == t.right || g.right == t.left || g.right == t.right
        || (g.top == t.top && g.right >= t.left) || g.top == t.bottom || g.bottom == t.top
        || (g.bottom == t.bottom && g.right >= t.left);
}

bool Between(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value > low && value < high;
}

} // namespace

CWindowMover::CWindowMover()
    // The host sets the main window; until then the node is empty (no
    // window, an empty rectangle), never undefined memory.
    : m_pMainNode(new MoverNode {})
    , m_hDragged(nullptr)
    , m_nSnapThreshold(15)
    , m_bDragging(false)
    , m_startLeft(0)
    , m_startTop(0)
    , m_startRight(0)
    , m_startBottom(0)
    , m_pressX(0)
    , m_pressY(0)
    , m_nHorizontalSnap(kNoHorizontalSnap)
    , m_reservedHorizontal(0)
    , m_nVerticalSnap(kNoVerticalSnap)
    , m_reservedVertical(0)
    , m_offsetX(0)
    , m_offsetY(0)
{
    InitList(m_attached);
    InitList(m_moving);
    InitList(m_targets);
    RECT work {};
    // If the work area cannot be read, the primary screen's size is used.
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        work = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    m_workLeft = work.left;
    m_workTop = work.top;
    m_workRight = work.right;
    m_workBottom = work.bottom;
    InitializeCriticalSection(&m_lock);
}

CWindowMover::~CWindowMover()
{
    for (MoverList* list : { &m_attached, &m_moving, &m_targets }) {
        ClearList(*list);
        delete list->head;
    }
    delete m_pMainNode;
    DeleteCriticalSection(&m_lock);
}

void CWindowMover::AddWindow(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    // There is no duplicate check. The stored rectangle is reread by RefreshRects at each drag
    // start.
    Append(m_attached, NewNode(window, rect));
}

void CWindowMover::RemoveWindow(HWND window)
{
    for (MoverNode* before = m_attached.head; before->next != nullptr; before = before->next) {
        MoverNode* node = before->next;
        if (node->window != window)
            continue;
        before->next = node->next;
        // Keeps tail on the last live node, and resets cursor in case it pointed at the removed
        // node.
        if (m_attached.tail == node)
            m_attached.tail = before;
        m_attached.cursor = m_attached.head;
        delete node;
        return;
    }
}

bool CWindowMover::IsAttached(HWND window) const
{
    for (MoverNode* node = m_attached.head->next; node != nullptr; node = node->next) {
        if (node->window == window)
            return true;
    }
    return false;
}

void CWindowMover::RefreshRects()
{
    ReadRect(*m_pMainNode);
    for (MoverNode* node = m_attached.head->next; node != nullptr; node = node->next)
        ReadRect(*node);
}

void CWindowMover::BeginDrag(HWND window, POINT point)
{
    EnableWindow(window, FALSE);
    EnterCriticalSection(&m_lock);
    m_hDragged = window;
    m_bDragging = true;
    RECT rect {};
    GetWindowRect(window, &rect);
    m_startLeft = rect.left;
    m_startTop = rect.top;
    m_startRight = rect.right;
    m_startBottom = rect.bottom;
    m_pressX = point.x;
    m_pressY = point.y;
    // Capture keeps mouse moves coming when the pointer leaves the window. The rectangles are
    // reread because windows may have moved since they were added.
    SetCapture(window);
    RefreshRects();
    BuildMovingGroup(window);
    LeaveCriticalSection(&m_lock);
    EnableWindow(window, TRUE);
}

void CWindowMover::BuildMovingGroup(HWND window)
{
    ClearList(m_moving);
    ClearList(m_targets);
    const RECT work { m_workLeft, m_workTop, m_workRight, m_workBottom };
    const bool mainHasWindow = m_pMainNode->window != nullptr;
    // When the main window is dragged, it moves first, the work area is the only target so far,
    // and GatherTouching sorts the attached windows.
    if (mainHasWindow && window == m_pMainNode->window) {
        Append(m_moving, NewNode(m_pMainNode->window, RectOf(*m_pMainNode)));
        Append(m_targets, NewNode(nullptr, work));
        if (m_attached.head->next != nullptr)
            GatherTouching();
        return;
    }
    // A main window the host never set is no edge to snap to.
    if (mainHasWindow)
        Append(m_targets, NewNode(m_pMainNode->window, RectOf(*m_pMainNode)));
    // Otherwise the work area, the main window and the other attached windows are targets, and
    // only the dragged window moves. A dragged window that is not attached leaves the group empty.
    Append(m_targets, NewNode(nullptr, work));
    for (MoverNode* node = m_attached.head->next; node != nullptr; node = node->next)
        Append(node->window == m_hDragged ? m_moving : m_targets, NewNode(node->window, RectOf(*node)));
}

void CWindowMover::GatherTouching()
{
    for (MoverNode* node = m_attached.head->next; node != nullptr; node = node->next)
        Append(m_targets, NewNode(node->window, RectOf(*node)));
    // Members added during the walk are walked too, so a chain of touching
    // windows moves as one.
    for (MoverNode* member = m_moving.head->next; member != nullptr; member = member->next)
        PullTouching(*member);
}

void CWindowMover::PullTouching(const MoverNode& member)
{
    MoverNode* before = m_targets.head;
    while (before->next != nullptr) {
        MoverNode* target = before->next;
        // The work-area target has no window, so it never joins the group.
        if (target->window != nullptr && Touches(member, *target)) {
            before->next = target->next;
            if (m_targets.tail == target)
                m_targets.tail = before;
            // The node is relinked rather than copied, and before does not advance, because
            // before->next is already the next target.
            Append(m_moving, target);
            continue;
        }
        before = target;
    }
}

void CWindowMover::DragTo(POINT point)
{
    if (!m_bDragging)
        return;
    // A drag whose button came up without a release reaching the window
    // (the release went elsewhere) moves nothing.
    if (GetAsyncKeyState(VK_LBUTTON) >= 0)
        return;
    EnterCriticalSection(&m_lock);
    m_nHorizontalSnap = kNoHorizontalSnap;
    m_nVerticalSnap = kNoVerticalSnap;
    // point is in client coordinates of the dragged window, which moved at the last step. So point
    // minus the press point is the movement since that step, and OffsetGroup adds it to the stored
    // rectangles.
    m_offsetX = point.x - m_pressX;
    m_offsetY = point.y - m_pressY;
    OffsetGroup();
    ComputeSnap();
    // d is the group edge minus the target edge, so moving by -d lines them up. For example,
    // g.left 103 against a target right of 100 gives d = 3, and SnapX(-3) puts g.left at 100.
    if (m_nHorizontalSnap != 0 && std::abs(m_nHorizontalSnap) < m_nSnapThreshold)
        SnapX(-m_nHorizontalSnap);
    if (m_nVerticalSnap != 0 && std::abs(m_nVerticalSnap) < m_nSnapThreshold)
        SnapY(-m_nVerticalSnap);
    MoveGroupWindows();
    LeaveCriticalSection(&m_lock);
}

void CWindowMover::OffsetGroup()
{
    for (MoverNode* node = m_moving.head->next; node != nullptr; node = node->next) {
        node->left += m_offsetX;
        node->right += m_offsetX;
        node->top += m_offsetY;
        node->bottom += m_offsetY;
    }
}

// The last qualifying distance wins, not the smallest.
void CWindowMover::ComputeSnap()
{
    const std::int32_t t = m_nSnapThreshold;
    for (MoverNode* g = m_moving.head->next; g != nullptr; g = g->next) {
        for (MoverNode* target = m_targets.head->next; target != nullptr; target = target->next) {
            const MoverNode& tt = *target;
            // Vertical distances count only when a group window's left or right lies strictly
            // inside the target's span widened by t; the second pass mirrors this. The work-area
            // target makes screen edges snap too.
            if (Between(g->left, tt.left - t, tt.right + t) || Between(g->right, tt.left - t, tt.right + t)) {
                for (const std::int32_t d : { g->top - tt.top, g->top - tt.bottom, g->bottom - tt.top, g->bottom - tt.bottom }) {
                    if (std::abs(d) < t)
                        m_nVerticalSnap = d;
                }
            }
        }
    }
    for (MoverNode* g = m_moving.head->next; g != nullptr; g = g->next) {
        for (MoverNode* target = m_targets.head->next; target != nullptr; target = target->next) {
            const MoverNode& tt = *target;
            if (Between(g->top, tt.top - t, tt.bottom + t) || Between(g->bottom, tt.top - t, tt.bottom + t)) {
                for (const std::int32_t d : { g->left - tt.left, g->left - tt.right, g->right - tt.left, g->right - tt.right }) {
                    if (std::abs(d) < t)
                        m_nHorizontalSnap = d;
                }
            }
        }
    }
}

void CWindowMover::SnapX(std::int32_t distance)
{
    const MoverNode* first = m_moving.head->next;
    // A snap is refused if the first node would end up wholly outside the work area. With a work
    // area of 0..1920, a node at left 1915 cannot snap by +5, since 1920 >= 1920.
    if (first == nullptr || first->left + distance >= m_workRight || m_workLeft >= first->right + distance)
        return;
    for (MoverNode* node = m_moving.head->next; node != nullptr; node = node->next) {
        node->left += distance;
        node->right += distance;
    }
}

void CWindowMover::SnapY(std::int32_t distance)
{
    const MoverNode* first = m_moving.head->next;
    if (first == nullptr || first->top + distance >= m_workBottom || m_workTop >= first->bottom + distance)
        return;
    for (MoverNode* node = m_moving.head->next; node != nullptr; node = node->next) {
        node->top += distance;
        node->bottom += distance;
    }
}

void CWindowMover::MoveGroupWindows()
{
    for (MoverNode* node = m_moving.head->next; node != nullptr; node = node->next) {
        // The work-area node has no window and is skipped.
        if (node->window != nullptr)
            MoveWindow(node->window, node->left, node->top, node->right - node->left, node->bottom - node->top, TRUE);
    }
}

void CWindowMover::EndDrag()
{
    HWND dragged = m_hDragged;
    EnableWindow(dragged, FALSE);
    EnterCriticalSection(&m_lock);
    // Cleared before ReleaseCapture, so the panel's capture-change handler finds no drag to
    // cancel, and DragTo stops moving windows.
    m_bDragging = false;
    ReleaseCapture();
    LeaveCriticalSection(&m_lock);
    EnableWindow(dragged, TRUE);
}
