#pragma once

// What the tool grid's tests share: the panel's item settings, colour
// comparisons and the smallest box around a colour.

#include "platform/base/WinTypes.h"
#include "platform/framework/core/CRect.h"

#include <cstdint>
#include <functional>

namespace testsupport {

// The item settings the tool panel gives every grid: boxes, mark images,
// caption colour and the layer table.
void ApplyPanelItemSettings();

// Whether two straight ARGB colours differ by at most `tolerance` in every
// channel.
bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

// `colour` (straight ARGB, opaque) drawn over `background` at `alpha`.
std::uint32_t Blend(std::uint32_t background, std::uint32_t colour, int alpha);

// The smallest rectangle of `area` whose pixels pass `keep`; empty when
// none does.
CRect BoxWhere(const CRect& area, const std::function<bool(int x, int y)>& keep);

} // namespace testsupport

#include "toolpanel/grid/ToolGridCtrl.h"

#include "platform/base/Clock.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The panel's message numbers.
constexpr UINT kNotify = 0x46C;
constexpr UINT kAddPath = 0x46D;
constexpr UINT kRename = 0x46E;
constexpr UINT kShowHint = 0x46F;

struct Notice {
    WPARAM code;
    int zone;
    int index;
    bool operator==(const Notice&) const = default;
};

inline void PrintTo(const Notice& notice, std::ostream* out)
{
    *out << "(" << notice.code << ", zone " << notice.zone << ", index " << notice.index << ")";
}

// A top-level window standing in for the panel, at (100, 100) on the
// virtual clock, with a grid over its whole client area set up as the
// panel sets it up; it records everything the grid tells it.
class GridHost {
public:
    explicit GridHost(SIZE client = { 300, 250 });
    ~GridHost();
    GridHost(const GridHost&) = delete;
    GridHost& operator=(const GridHost&) = delete;

    CToolGridCtrl& grid() { return *m_grid; }
    HWND parent() const { return m_parent; }
    platform::VirtualClock& clock() { return m_clock; }

    // Tools `firstId`.. with icons of their own colour and names "工具<id>".
    void AddTools(int count, int firstId = 1);
    // Tool ids in display order.
    std::vector<int> Order() const;

    POINT Screen(POINT gridClient) const;
    // Runs the queue, paint and due timers included.
    void Pump();
    void AdvanceAndPump(int milliseconds);

    // Pointer actions at grid client points, each pumped.
    void MoveTo(POINT point);
    void Press(POINT point);
    void Release(POINT point);
    void Click(POINT point);
    void RightClick(POINT point);

    // The centre of item `index`'s icon and of its drawn name.
    POINT IconCentre(int index) const;
    POINT NameCentre(int index) const;

    std::vector<Notice> notices;
    std::vector<std::string> addedPaths;
    std::vector<std::pair<int, std::string>> renames;
    std::vector<WPARAM> hints;

private:
    platform::VirtualClock m_clock;
    HWND m_parent = nullptr;
    std::unique_ptr<CToolGridCtrl> m_grid;
};

} // namespace testsupport
