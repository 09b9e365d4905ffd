/*
 * Tests CWnd message maps, reflection, subclassing, destruction and handle mapping on real
 * windows. Recording classes push a string or value into a public vector from handlers reached
 * only through their message-map tables, where derived maps are searched before base maps. Each
 * test sends messages or drives automation and compares what was recorded. Others check the
 * default window class, PostNcDestroy deleting objects, frame ownership, temporary versus
 * permanent bindings across threads, style and geometry helpers, and per-module window lists.
 */
#include "platform/framework/core/CWnd.h"

#include "platform/framework/core/CFrameWnd.h"

#include "platform/framework/core/FrameworkWindows.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace automation = platform::window::automation;

namespace {

constexpr UINT kPing = WM_USER + 7;
// Registered once when the file's statics initialise; the derived map's ON_REGISTERED_MESSAGE
// entry matches this value.
UINT s_registeredPing = RegisterWindowMessage("FrameworkTestRegisteredPing");

class CRecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;

protected:
    void OnSize(UINT type, int width, int height) { calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height)); }
    void OnTimer(UINT_PTR id) { calls.push_back("base timer " + std::to_string(id)); }
    // Its return becomes SendMessage's result, so 21 gives 42.
    LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    void OnLButtonDown(UINT flags, CPoint point)
    {
        calls.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(kPing, &CRecordingWnd::OnPing)
END_MESSAGE_MAP()

class CDerivedWnd : public CRecordingWnd {
public:
    int destroyedAfterUnbind = 0;

protected:
    // Overrides the base entry for WM_TIMER; WM_SIZE still reaches the base.
    void OnTimer(UINT_PTR id)
    {
        calls.push_back("derived timer " + std::to_string(id));
        // Timer 2 also falls through to the base handler, giving the extra "base timer 2" record.
        if (id == 2)
            CRecordingWnd::OnTimer(id);
    }
    LRESULT OnRegisteredPing(WPARAM, LPARAM lParam) { return lParam + 1; }
    LRESULT OnGetText(WPARAM, LPARAM)
    {
        calls.push_back("gettext");
        return Default();
    }
    // Stores 1 only if, by now, the object is already unbound: m_hWnd null and no permanent
    // mapping left.
    void PostNcDestroy() override { destroyedAfterUnbind = FromHandlePermanent(m_hWnd) == nullptr && m_hWnd == nullptr; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CRecordingWnd)
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(s_registeredPing, &CDerivedWnd::OnRegisteredPing)
ON_MESSAGE(WM_GETTEXT, &CDerivedWnd::OnGetText)
END_MESSAGE_MAP()

TEST(MessageMap, DispatchesThroughTheChainMostDerivedFirst)
{
    CDerivedWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "framework", WS_POPUP, 0, 0, 50, 40, nullptr, 0));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    // Records made during creation are dropped so only the messages below count.
    window.calls.clear();

    window.SendMessage(WM_TIMER, 1);
    window.SendMessage(WM_TIMER, 2);
    window.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 20));
    EXPECT_EQ(window.SendMessage(kPing, 21), 42);
    EXPECT_EQ(window.SendMessage(s_registeredPing, 0, 9), 10);
    // Timer entries are found in the derived map; WM_SIZE has no derived entry, so the search goes
    // on to CRecordingWnd's map.
    const std::vector<std::string> expected { "derived timer 1", "derived timer 2", "base timer 2", "size 30x20" };
    EXPECT_EQ(window.calls, expected);

    // Default() reaches the window's default processing.
    char text[32] = {};
    // 9 is the length of "framework".
    EXPECT_EQ(::GetWindowText(window.m_hWnd, text, sizeof text), 9);
    EXPECT_STREQ(text, "framework");
    window.SendMessage(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(window.calls.back(), "gettext");
    CString read;
    window.GetWindowText(read);
    EXPECT_EQ(read, "framework");

    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.destroyedAfterUnbind, 1);
    EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST(MessageMap, MouseMessagesCarrySignedClientPoints)
{
    CRecordingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 40, nullptr, 0));
    // x = -2 is packed as the 16-bit value 0xFFFE and must come back signed.
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-2), 5));
    // Screen (110, 120) on a window at (100, 100) is client point 10,20.
    ASSERT_TRUE(automation::Click({ 110, 120 }));
    automation::PumpUntilIdle();
    std::vector<std::string> downs;
    // Only button-down records are compared; the window records sizing too.
    for (const auto& call : window.calls)
        if (call.rfind("down", 0) == 0)
            downs.push_back(call);
    const std::vector<std::string> expected { "down -2,5", "down 10,20" };
    EXPECT_EQ(downs, expected);
}

TEST(CWnd, DefaultClassHasDoubleClicksAndRedrawOnResize)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    char name[32] = {};
    ::GetClassName(window.m_hWnd, name, sizeof name);
    WNDCLASS windowClass {};
    ASSERT_TRUE(GetClassInfo(nullptr, name, &windowClass));
    EXPECT_EQ(windowClass.style, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
}

// Records what its activation handler is told.
class CActivationWnd : public CWnd {
public:
    struct Activation {
        UINT state;
        HWND other;
        BOOL minimized;
    };
    std::vector<Activation> activations;

protected:
    void OnActivate(UINT state, CWnd* other, BOOL minimized)
    {
        activations.push_back({ state, other ? other->GetSafeHwnd() : nullptr, minimized });
        Default();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CActivationWnd, CWnd)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

TEST(MessageMap, ActivationReachesItsHandlerWithTheOtherWindow)
{
    CActivationWnd first;
    CActivationWnd second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 20, 0, 10, 10, nullptr, 0));
    // Records from creation are dropped so only the two SetActiveWindow calls count.
    first.activations.clear();
    second.activations.clear();
    ::SetActiveWindow(first);
    ::SetActiveWindow(second);
    ASSERT_EQ(first.activations.size(), 2u);
    // When first is activated, other is second, the window active before; when second is
    // activated, first is told it is inactive with other set to second.
    EXPECT_EQ(first.activations[0].state, static_cast<UINT>(WA_ACTIVE));
    EXPECT_EQ(first.activations[0].other, second.GetSafeHwnd());
    EXPECT_EQ(first.activations[1].state, static_cast<UINT>(WA_INACTIVE));
    EXPECT_EQ(first.activations[1].other, second.GetSafeHwnd());
    EXPECT_FALSE(first.activations[1].minimized);
    // A nonzero high word marks the window minimised, and lParam 0 gives a null other window.
    first.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    EXPECT_TRUE(first.activations.back().minimized);
    EXPECT_EQ(first.activations.back().other, nullptr);
}

class CCommandParent : public CWnd {
public:
    std::vector<UINT> clicked;
    std::vector<UINT> notified;

protected:
    void OnFirst() { clicked.push_back(100); }
    void OnRange(UINT id) { clicked.push_back(id); }
    void OnClickNotify(NMHDR* header, LRESULT* result)
    {
        notified.push_back(static_cast<UINT>(header->idFrom));
        *result = 5;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandParent, CWnd)
ON_BN_CLICKED(100, &CCommandParent::OnFirst)
ON_COMMAND_RANGE(101, 103, &CCommandParent::OnRange)
ON_NOTIFY(NM_CLICK, 200, &CCommandParent::OnClickNotify)
END_MESSAGE_MAP()

TEST(MessageMap, CommandsAndNotificationsByControlId)
{
    CCommandParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
    // 104 is outside both id 100 and the range 101 to 103, so its click is not recorded.
    for (int id : { 100, 102, 104 }) {
        HWND button = CreateWindowEx(0, "Button", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 20, 20,
            parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        SendMessage(button, BM_CLICK, 0, 0);
    }
    const std::vector<UINT> expectedClicks { 100, 102 };
    EXPECT_EQ(parent.clicked, expectedClicks);

    NMHDR header { nullptr, 200, static_cast<UINT>(NM_CLICK) };
    // The handler's *result becomes the message result; id 201 has no entry, so it gives 0 and is
    // not recorded.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&header)), 5);
    header.idFrom = 201;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 201, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(parent.notified, std::vector<UINT> { 200 });
}

// A control that answers its own colour requests and clicks.
class CReflectingChild : public CWnd {
public:
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // Starts at 99 so a match with CTLCOLOR_STATIC shows CtlColor really ran.
    UINT lastCtlColor = 99;
    int clicks = 0;

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor)
    {
        lastCtlColor = ctlColor;
        dc->SetTextColor(RGB(255, 255, 255));
        return brush;
    }
    void OnClicked() { ++clicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingChild::OnClicked)
END_MESSAGE_MAP()

class CParentWithColours : public CWnd {
public:
    std::vector<UINT> asked;

protected:
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor)
    {
        asked.push_back(ctlColor);
        // The base handler passes the request to the child's reflected CtlColor, whose brush
        // becomes the result.
        return CWnd::OnCtlColor(dc, window, ctlColor);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWithColours, CWnd)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(Reflection, ColourRequestsAndClicksReachTheChildObject)
{
    CParentWithColours parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
    CReflectingChild child;
    ASSERT_TRUE(child.CreateEx(0, "Button", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 20, 20,
        parent.m_hWnd, 7));

    HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
        reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), child.brush);
    EXPECT_EQ(child.lastCtlColor, CTLCOLOR_STATIC);
    EXPECT_EQ(parent.asked, std::vector<UINT> { CTLCOLOR_STATIC });
    DeleteDC(dc);

    // BN_CLICKED goes to the parent, which has no command entry for it, and is reflected to the
    // child's OnClicked.
    child.SendMessage(BM_CLICK);
    EXPECT_EQ(child.clicks, 1);
}

class CSubclassedCheckBox : public CWnd {
public:
    HWND seenBeforeSubclass = nullptr;
    std::vector<WPARAM> checks;

protected:
    void PreSubclassWindow() override { seenBeforeSubclass = m_hWnd; }
    LRESULT OnSetCheck(WPARAM wParam, LPARAM)
    {
        checks.push_back(wParam);
        return Default();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassedCheckBox, CWnd)
ON_MESSAGE(BM_SETCHECK, &CSubclassedCheckBox::OnSetCheck)
END_MESSAGE_MAP()

TEST(Subclassing, DefaultProcessingIsTheControlsOwnProcedure)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
    HWND box = CreateWindowEx(0, "Button", "check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50, 20,
        parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(12)), nullptr, nullptr);
    // Kept to show that UnsubclassWindow restores the button's own procedure.
    const LONG_PTR original = GetWindowLongPtr(box, GWLP_WNDPROC);

    CSubclassedCheckBox object;
    ASSERT_TRUE(object.SubclassDlgItem(12, &parent));
    EXPECT_EQ(object.seenBeforeSubclass, box);
    // A second object cannot subclass a window already bound to another object.
    EXPECT_FALSE(CSubclassedCheckBox().SubclassWindow(box));

    // The click goes through the object and on to the button's own check.
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(object.checks, std::vector<WPARAM> { BST_CHECKED });

    // Unbinds and returns the handle; the later BM_SETCHECK no longer reaches the object.
    EXPECT_EQ(object.UnsubclassWindow(), box);
    EXPECT_EQ(GetWindowLongPtr(box, GWLP_WNDPROC), original);
    EXPECT_EQ(CWnd::FromHandlePermanent(box), nullptr);
    SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(object.checks.size(), 1u);
}

class CSelfDeletingWnd : public CWnd {
public:
    explicit CSelfDeletingWnd(bool* deleted)
        : m_deleted(deleted)
    {
    }
    ~CSelfDeletingWnd() override { *m_deleted = true; }

protected:
    // Deletes the object once its window is gone, so it must be allocated with new.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST(CWnd, PostNcDestroyMayDeleteTheObjectAndChildrenGoWithTheirParent)
{
    bool deleted = false;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
    auto* child = new CSelfDeletingWnd(&deleted);
    ASSERT_TRUE(child->CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, 3));
    HWND childWindow = child->m_hWnd;
    EXPECT_EQ(parent.GetDlgItem(3), child);
    // Child 3 is destroyed with its parent; its PostNcDestroy deletes the object, whose destructor
    // sets deleted.
    parent.DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(childWindow));
}

class CCountedFrame : public CFrameWnd {
public:
    explicit CCountedFrame(bool* deleted)
        : m_deleted(deleted)
    {
    }
    ~CCountedFrame() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST(CFrameWnd, PopupIsOwnedByTheParentsTopLevelWindowAndFreesItself)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 50, 50, top.m_hWnd, 1));
    bool deleted = false;
    auto* tip = new CCountedFrame(&deleted);
    // The parent given is the child window, yet the owner becomes its top-level window; no
    // WS_VISIBLE, so it stays hidden.
    ASSERT_TRUE(tip->CreateEx(0, AFX_WNDFRAMEORVIEW, nullptr, WS_POPUP, CRect(0, 0, 1, 1), &child, 0));
    EXPECT_EQ(GetWindow(tip->m_hWnd, GW_OWNER), top.m_hWnd);
    EXPECT_FALSE(tip->IsWindowVisible());
    // Destroying the owner destroys the owned frame, and the frame deletes its own object.
    top.DestroyWindow();
    EXPECT_TRUE(deleted);
}

TEST(CWnd, FromHandleWrapsForeignWindowsAndBindingIsVisibleFromAnyThread)
{
    HWND plain = CreateWindowEx(0, "Button", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A window made outside the framework gets a temporary wrapper, the same one on repeat, but no
    // permanent binding.
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);
    DestroyWindow(plain);

    CWnd bound;
    ASSERT_TRUE(bound.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    CWnd* seen = nullptr;
    // The permanent binding is looked up from another thread and still finds the object.
    std::thread([&] { seen = CWnd::FromHandlePermanent(bound.m_hWnd); }).join();
    EXPECT_EQ(seen, &bound);
}

TEST(CWnd, StylesAndGeometry)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION, 10, 20, 100, 50, nullptr, 0));
    // Returns TRUE only when the style changes; adding WS_THICKFRAME again changes nothing, so the
    // next call gives FALSE.
    EXPECT_TRUE(window.ModifyStyle(WS_CAPTION, WS_THICKFRAME, SWP_FRAMECHANGED));
    EXPECT_FALSE(window.ModifyStyle(0, WS_THICKFRAME));
    EXPECT_EQ(window.GetStyle() & (WS_CAPTION | WS_THICKFRAME), WS_THICKFRAME);
    CRect rect;
    window.GetWindowRect(rect);
    EXPECT_EQ(rect, CRect(10, 20, 110, 70));
    window.CenterWindow();
    window.GetWindowRect(rect);
    // Assumes a 1280 by 800 screen: (1280 - 100) / 2 = 590 and (800 - 50) / 2 = 375.
    EXPECT_EQ(rect.TopLeft(), CPoint((1280 - 100) / 2, (800 - 50) / 2));
    CPoint point(0, 0);
    window.ClientToScreen(&point);
    window.ScreenToClient(&point);
    EXPECT_EQ(point, CPoint(0, 0));
}

TEST(FrameworkWindows, EachModuleSeesOnlyItsOwnWindows)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    const auto own = platform::framework::FrameworkWindowsOf(window.ModuleState());
    EXPECT_NE(std::find(own.begin(), own.end(), window.m_hWnd), own.end());
    platform::resources::ModuleState other;
    // A fresh ModuleState owns no windows, so its list is empty.
    EXPECT_TRUE(platform::framework::FrameworkWindowsOf(&other).empty());
}

} // namespace
