// Thousands of random user and panel actions on a grid of a few hundred
// tools (pointer, wheel, keys, drags, lost captures, renames, adds,
// removals, dropped files), checked after every step against a model of the list: no action
// may lose, duplicate or misplace an item. Drags are predicted from the
// grid's geometry (tested on its own) and the list rules: a move in front
// of the last drop index found, nothing when that index names no place.

#include "tests/toolpanel/grid/GridTestSupport.h"

#include "toolpanel/grid/GridLayout.h"

#include "platform/base/CodePage.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dragdrop/DragDrop.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace testsupport;
namespace automation = platform::window::automation;

constexpr SIZE kClient { 300, 250 };
constexpr int kStartItems = 300;
constexpr int kSteps = 2000;
// Each press comes later than a double click could.
constexpr int kPressGap = 501;

class GridModel {
public:
    explicit GridModel(GridHost& host)
        : m_host(host)
    {
    }

    std::vector<int> ids;
    int expectedReorders = 0;

    toolpanel::grid::GridLayout Layout() const
    {
        toolpanel::grid::GridLayout layout;
        layout.cellWidth = 66;
        layout.cellHeight = 82;
        layout.clientWidth = kClient.cx;
        layout.count = static_cast<int>(ids.size());
        layout.scrollOffset = m_host.grid().GetScrollOffset();
        return layout;
    }

    void Insert(int index, int id)
    {
        int count = static_cast<int>(ids.size());
        if (index == -1 || index == count)
            ids.push_back(id);
        else if (index >= 0 && index < count)
            ids.insert(ids.begin() + index, id);
    }
    bool Remove(int id, int index, bool byIndex)
    {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (byIndex ? static_cast<int>(i) == index : ids[i] == id) {
                if (ids[i] == m_pressed)
                    m_pressed = 0;
                ids.erase(ids.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }

    // The grid's left button, as the grid sees it.
    void Pressed(POINT point)
    {
        m_down = true;
        m_pressPoint = point;
        m_pressed = 0;
        m_dragging = false;
        toolpanel::grid::GridLayout layout = Layout();
        if (layout.Columns() == 0)
            return;
        for (size_t i = 0; i < ids.size(); ++i) {
            CRect cell = layout.RectOf(static_cast<int>(i));
            if (CRect(cell.left + 3, cell.top + 3, cell.left + 63, cell.top + 63).PtInRect(point)) {
                m_pressed = ids[i];
                return;
            }
        }
    }
    void Moved(POINT point)
    {
        if (!m_down)
            return;
        CRect square(m_pressPoint.x - 5, m_pressPoint.y - 5, m_pressPoint.x + 5, m_pressPoint.y + 5);
        m_dragging = !square.PtInRect(point);
        FindDropIndex(point);
    }
    void FindDropIndex(POINT point)
    {
        auto insertion = toolpanel::grid::FindInsertion(Layout(), point, { 1280, 800 });
        if (insertion)
            m_dropIndex = insertion->dropIndex;
    }
    void Released()
    {
        if (m_down && m_dragging && m_pressed != 0)
            Move();
        m_down = false;
        m_pressed = 0;
        m_dragging = false;
    }
    // Capture lost: the press ends and nothing moves.
    void Cancelled()
    {
        m_down = false;
        m_pressed = 0;
        m_dragging = false;
    }
    bool ButtonDown() const { return m_down; }

private:
    void Move()
    {
        int count = static_cast<int>(ids.size());
        if (m_dropIndex < -1 || m_dropIndex > count)
            return;
        auto from = std::find(ids.begin(), ids.end(), m_pressed);
        size_t target = m_dropIndex == -1 ? ids.size() : static_cast<size_t>(m_dropIndex);
        size_t source = static_cast<size_t>(from - ids.begin());
        int id = *from;
        ids.erase(from);
        if (target > source)
            --target;
        ids.insert(ids.begin() + static_cast<long>(target), id);
        ++expectedReorders;
    }

    GridHost& m_host;
    bool m_down = false;
    bool m_dragging = false;
    int m_pressed = 0;
    POINT m_pressPoint {};
    int m_dropIndex = -1;
};

class Monkey {
public:
    Monkey(GridHost& host, unsigned seed)
        : m_host(host)
        , m_model(host)
        , m_random(seed)
    {
    }

    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            Add(-1);
    }

    void Step()
    {
        // The panel removes tools while the user drags, too, and a drag can
        // lose the mouse.
        if (m_model.ButtonDown() && Pick(6) == 0) {
            Remove();
            m_host.Pump();
            return;
        }
        if (m_model.ButtonDown() && Pick(12) == 0) {
            LoseCapture();
            m_host.Pump();
            return;
        }
        switch (Pick(15)) {
        case 0:
        case 1:
        case 2:
            MovePointer();
            break;
        case 3:
            Press();
            break;
        case 4:
            Release();
            break;
        case 5:
            RightClick();
            break;
        case 6:
            automation::TurnWheel(Screen(RandomPoint()), Pick(2) == 0 ? 1 : -1);
            break;
        case 7:
            PressKeys();
            break;
        case 8:
            Rename();
            break;
        case 9:
            Add(Pick(static_cast<int>(m_model.ids.size()) + 5) - 2);
            break;
        case 10:
            Remove();
            break;
        case 11:
            DropFiles();
            break;
        case 12:
            m_host.clock().AdvanceMillis(static_cast<std::uint64_t>(Pick(700)));
            break;
        case 13:
            ScrollSomewhere();
            break;
        default:
            DoubleClick();
            break;
        }
        m_host.Pump();
    }

    GridModel& model() { return m_model; }

private:
    int Pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    POINT RandomPoint() { return { Pick(kClient.cx + 40) - 20, Pick(kClient.cy + 40) - 20 }; }
    POINT Screen(POINT client) const { return m_host.Screen(client); }
    bool OverGrid(POINT client) const { return WindowFromPoint(Screen(client)) == m_host.grid().GetSafeHwnd(); }

    void PointTo(POINT point)
    {
        m_pointer = point;
        automation::MoveMouse(Screen(point));
    }
    // During a press, often just after the last item, where a drop index
    // of the count is found.
    void MovePointer()
    {
        POINT point = RandomPoint();
        if (m_model.ButtonDown() && !m_model.ids.empty() && Pick(3) == 0) {
            CRect last = m_model.Layout().RectOf(static_cast<int>(m_model.ids.size()) - 1);
            point = { std::min<int>(last.right + 5, kClient.cx - 20), last.top + 40 };
        }
        PointTo(point);
        m_host.Pump();
        m_model.Moved(point);
    }
    // Where a new press goes, late enough not to make a double click, with
    // the pointer moved there; nothing while a button is held.
    std::optional<POINT> PressPoint()
    {
        if (m_model.ButtonDown() || GetCapture())
            return std::nullopt;
        POINT point = RandomPoint();
        m_host.clock().AdvanceMillis(kPressGap);
        PointTo(point);
        m_host.Pump();
        return point;
    }
    void Press()
    {
        std::optional<POINT> point = PressPoint();
        if (!point)
            return;
        bool grid = OverGrid(*point);
        automation::PressMouse(Screen(*point));
        m_host.Pump();
        if (grid)
            m_model.Pressed(*point);
    }
    void Release()
    {
        // Half the releases come where the pointer already is, so that the
        // drop index found before a removal is the one used.
        POINT point = m_pointer;
        if (Pick(2) == 0) {
            point = RandomPoint();
            PointTo(point);
            m_host.Pump();
            m_model.Moved(point);
        }
        automation::ReleaseMouse(Screen(point));
        m_host.Pump();
        m_model.Released();
    }
    void RightClick()
    {
        POINT point = RandomPoint();
        PointTo(point);
        m_model.Moved(point);
        automation::PressMouse(Screen(point), automation::Button::Right);
        automation::ReleaseMouse(Screen(point), automation::Button::Right);
    }
    void DoubleClick()
    {
        std::optional<POINT> point = PressPoint();
        if (!point)
            return;
        bool grid = OverGrid(*point);
        automation::DoubleClick(Screen(*point));
        m_host.Pump();
        if (grid) {
            // The second press is no press for the grid: one click.
            m_model.Pressed(*point);
            m_model.Released();
        }
    }
    void LoseCapture()
    {
        switch (Pick(3)) {
        case 0:
            SetCapture(m_host.parent());
            ReleaseCapture();
            break;
        case 1:
            m_host.grid().SendMessage(WM_CANCELMODE);
            break;
        default:
            EnableWindow(m_host.parent(), FALSE);
            EnableWindow(m_host.parent(), TRUE);
            break;
        }
        m_model.Cancelled();
    }
    // What dragging the bar's thumb sends, half the time to the very end,
    // where drags past the last item happen.
    void ScrollSomewhere()
    {
        int end = std::max(0, m_model.Layout().ContentHeight() - kClient.cy + 1);
        int position = Pick(2) == 0 ? end : Pick(end + 1);
        HWND bar = ::GetDlgItem(m_host.grid(), CToolGridCtrl::ScrollBarId);
        ::SendMessage(m_host.grid(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(position)),
            reinterpret_cast<LPARAM>(bar));
    }
    void PressKeys()
    {
        static const UINT keys[] = { VK_RETURN, VK_ESCAPE, VK_BACK, VK_SPACE, 'A', 'Z', '7', VK_TAB };
        automation::TapKey(keys[Pick(static_cast<int>(std::size(keys)))]);
        if (Pick(3) == 0)
            automation::TypeText(GBK("名字"));
    }
    void Rename()
    {
        if (m_model.ids.empty())
            return;
        int id = m_model.ids[static_cast<size_t>(Pick(static_cast<int>(m_model.ids.size())))];
        m_host.grid().BeginRename(id, 0, FALSE);
        m_host.Pump();
        automation::TypeText(Pick(2) == 0 ? "x" : GBK("工具"));
        if (Pick(2) == 0)
            automation::TapKey(VK_RETURN);
        ++m_renamesOpened;
    }
    void Add(int index)
    {
        int id = m_nextId++;
        int expected = index;
        int result = m_host.grid().AddFileItem(CString(""), CString("zone"), CString(("tool " + std::to_string(id)).c_str()),
            id, index);
        if (index == -1)
            expected = static_cast<int>(m_model.ids.size());
        m_model.Insert(index, id);
        EXPECT_EQ(result, expected);
    }
    void Remove()
    {
        bool byIndex = Pick(2) == 0;
        int size = static_cast<int>(m_model.ids.size());
        int index = Pick(size + 3) - 1;
        int id = size > 0 && Pick(4) != 0 ? m_model.ids[static_cast<size_t>(Pick(size))] : 100000 + Pick(10);
        bool expected = m_model.Remove(id, index, byIndex);
        EXPECT_EQ(m_host.grid().RemoveItem(id, index, byIndex) != FALSE, expected);
    }
    // The registered window a drag at the point is over: the grid for the
    // grid and its children, none elsewhere.
    bool DragOverGrid(POINT client) const
    {
        HWND window = WindowFromPoint(Screen(client));
        HWND grid = m_host.grid().GetSafeHwnd();
        return window == grid || IsChild(grid, window);
    }
    void DropFiles()
    {
        if (m_model.ButtonDown() || GetCapture())
            return;
        std::vector<std::string> paths;
        for (int n = Pick(3); n >= 0; --n)
            paths.push_back("\\opt\\drop\\program" + std::to_string(Pick(100)) + ".exe");
        size_t before = m_host.addedPaths.size();
        {
            platform::window::DragSession drag(platform::window::MakeFileListData(paths));
            // Only a move that stays over the grid is a DragOver, which finds
            // an insertion point; arriving is a DragEnter, which does not.
            bool over = false;
            for (int moves = Pick(4) + 1; moves > 0; --moves) {
                POINT point = RandomPoint();
                bool now = DragOverGrid(point);
                drag.MoveTo(Screen(point));
                if (now && over)
                    m_model.FindDropIndex(point);
                over = now;
            }
            drag.DropAt(Screen(RandomPoint()));
        }
        m_host.Pump();
        // The panel appends what the grid hands it.
        for (size_t i = before; i < m_host.addedPaths.size(); ++i)
            Add(-1);
    }

public:
    int renamesOpened() const { return m_renamesOpened; }

private:
    GridHost& m_host;
    GridModel m_model;
    std::mt19937 m_random;
    int m_nextId = 1;
    int m_renamesOpened = 0;
    POINT m_pointer {};
};

unsigned Seed()
{
    const char* text = std::getenv("TRAVIK_MONKEY_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 1u;
}

TEST(GridMonkey, RandomActionsNeverLoseOrMisplaceAnItem)
{
    const unsigned seed = Seed();
    SCOPED_TRACE("TRAVIK_MONKEY_SEED=" + std::to_string(seed));
    GridHost host(kClient);
    Monkey monkey(host, seed);
    monkey.Fill(kStartItems);
    for (int step = 0; step < kSteps; ++step) {
        monkey.Step();
        ASSERT_EQ(host.grid().GetItemCount(), static_cast<int>(monkey.model().ids.size())) << "step " << step;
        ASSERT_EQ(host.Order(), monkey.model().ids) << "step " << step;
    }
    int reorders = static_cast<int>(std::count_if(host.notices.begin(), host.notices.end(),
        [](const Notice& notice) { return notice.code == GridNotifyReordered; }));
    EXPECT_EQ(reorders, monkey.model().expectedReorders);
    EXPECT_GT(reorders, 5) << "the actions should include real drags";
    EXPECT_LE(static_cast<int>(host.renames.size()), monkey.renamesOpened()) << "one rename message at most per rename";
    EXPECT_FALSE(host.addedPaths.empty());
}

} // namespace
