/*
 * Tests dialogs, data exchange, reflection and the application object against dialog template 100,
 * whose controls are check box 10, radio group 20 to 22, check box 23 and owner-drawn button 30.
 * CExchangeDialog binds three fields in DoDataExchange and runs an optional onInit hook after the
 * base OnInitDialog. It also counts and swallows Esc keydowns in PreTranslateMessage, so tests can
 * see which keys reach the dialog manager. CTestApp drives AfxWinMain either through a modal main
 * dialog or straight to a posted quit.
 */
#include "platform/framework/app/CWinApp.h"
#include "platform/framework/controls/CButton.h"
#include "platform/framework/dialogs/CDialog.h"
#include "platform/framework/dialogs/DataExchange.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/input/Input.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace automation = platform::window::automation;

namespace {

// Resource id of the template every CExchangeDialog loads; the control ids used below belong to
// it.
constexpr UINT kExchangeDialog = 100;

// Records the handle it was bound to just before subclassing, and each owner-draw request it
// receives, so tests can see that the exchange bound control 30 and that its WM_DRAWITEM came back
// to this object.
class CDrawnButton : public CButton {
public:
    HWND subclassedWindow = nullptr;
    UINT drawnType = 0;
    int draws = 0;

protected:
    void PreSubclassWindow() override { subclassedWindow = m_hWnd; }
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override
    {
        drawnType = drawItem->CtlType;
        ++draws;
    }
};

class CExchangeDialog : public CDialog {
public:
    explicit CExchangeDialog(CWnd* parent = nullptr)
        : CDialog(kExchangeDialog, parent)
    {
    }

    int m_remember = 1;
    int m_line = 1;
    CDrawnButton m_drawn;
    std::function<void(CExchangeDialog&)> onInit;
    int swallowedEscapes = 0;

    // The base call runs first because the first test finds the controls already set right after
    // Create, so onInit sees exchanged data.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }

    // Each Esc keydown that reaches here is counted and stopped; any other message goes on to the
    // base pre-translation.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
            ++swallowedEscapes;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(message);
    }

protected:
    // UpdateData(FALSE) writes m_remember to box 10 and m_line to the radio group starting at 20,
    // UpdateData(TRUE) reads them back, and DDX_Control binds button 30 to m_drawn.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, 30, m_drawn);
        DDX_Check(exchange, 10, m_remember);
        DDX_Radio(exchange, 20, m_line);
    }
};

// BM_GETCHECK of the dialog's control with this id: 1 when checked, 0 when not.
LRESULT CheckOf(const CWnd& dialog, int id)
{
    return SendMessage(GetDlgItem(dialog.m_hWnd, id), BM_GETCHECK, 0, 0);
}

TEST(CDialog, ModelessDialogExchangesDataAtInitialisation)
{
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    // m_remember = 1 checks box 10, and m_line = 1 checks the second radio, 21, leaving 20 clear.
    EXPECT_EQ(CheckOf(dialog, 10), 1);
    EXPECT_EQ(CheckOf(dialog, 20), 0);
    EXPECT_EQ(CheckOf(dialog, 21), 1);
    EXPECT_EQ(dialog.m_drawn.subclassedWindow, GetDlgItem(dialog.m_hWnd, 30));
    EXPECT_EQ(CWnd::FromHandlePermanent(GetDlgItem(dialog.m_hWnd, 30)), &dialog.m_drawn);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DataExchange, RadioGroupIndexesAndTheNoneValue)
{
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    struct Case {
        const char* name;
        int written;
        LRESULT checks[3];
    } const cases[] = {
        { "first", 0, { 1, 0, 0 } },
        { "last", 2, { 0, 0, 1 } },
        { "none unchecks them all", -1, { 0, 0, 0 } },
        { "past the group checks nothing", 3, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.m_line = c.written;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CheckOf(dialog, 20 + i), c.checks[i]);
        // 77 must be overwritten by the read, so the expectation proves UpdateData(TRUE) set it;
        // writing 3 checks nothing and reads back as -1.
        dialog.m_line = 77;
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_line, c.written >= 0 && c.written < 3 ? c.written : -1);
    }
    // The check box of the next group is not part of the radio group.
    SendMessage(GetDlgItem(dialog.m_hWnd, 23), BM_SETCHECK, BST_CHECKED, 0);
    // Radio 22 is clicked and box 10, left checked by the last write, is toggled off; the read
    // must give m_line 2 and m_remember 0 although box 23 is checked.
    automation::ClickControl(GetDlgItem(dialog.m_hWnd, 22));
    SendMessage(GetDlgItem(dialog.m_hWnd, 10), BM_CLICK, 0, 0);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_line, 2);
    EXPECT_EQ(dialog.m_remember, 0);
    dialog.DestroyWindow();
}

TEST(Reflection, OwnerDrawnButtonDrawsThroughItsObject)
{
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    dialog.ShowWindow(SW_SHOW);
    automation::PumpUntilIdle();
    // Taken after the first paint has finished, so the count isolates the one draw forced by
    // Invalidate and UpdateWindow.
    const int before = dialog.m_drawn.draws;
    dialog.m_drawn.Invalidate();
    dialog.m_drawn.UpdateWindow();
    EXPECT_EQ(dialog.m_drawn.draws, before + 1);
    EXPECT_EQ(dialog.m_drawn.drawnType, ODT_BUTTON);
    dialog.DestroyWindow();
}

TEST(CDialog, ModalLoopRunsThePreTranslationWalkBeforeTheDialogManager)
{
    CExchangeDialog dialog;
    dialog.onInit = [](CExchangeDialog& self) {
        // An Esc at a control walks up to the dialog and is swallowed; the
        // Enter that follows reaches the dialog manager's default button.
        HWND control = GetDlgItem(self.m_hWnd, 10);
        PostMessage(control, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(self.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(control, WM_KEYDOWN, VK_RETURN, 0);
    };
    dialog.m_line = 0;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.swallowedEscapes, 2);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(CDialog, DoModalOnAWorkerHasNoOwnerAndEndsFromAnotherThread)
{
    std::promise<HWND> shown;
    INT_PTR result = 0;
    // Starts non-null so the null expected below shows onInit really read the owner.
    HWND owner = reinterpret_cast<HWND>(1);
    std::thread worker([&] {
        CExchangeDialog dialog;
        dialog.onInit = [&](CExchangeDialog& self) {
            owner = GetWindow(self.m_hWnd, GW_OWNER);
            shown.set_value(self.m_hWnd);
        };
        result = dialog.DoModal();
    });
    // Blocks until the worker's onInit has run, so the dialog handle exists before the click.
    HWND dialog = shown.get_future().get();
    // Sent across threads: the worker's modal loop serves it.
    EXPECT_TRUE(automation::ClickControl(GetDlgItem(dialog, IDCANCEL)));
    worker.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(owner, nullptr);
}

TEST(CDialog, MissingTemplateFailsWithoutAWindow)
{
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(4242));
}

class CTestApp : public CWinApp {
public:
    bool modalMain = true;
    CWnd* mainDuringDialog = nullptr;
    INT_PTR dialogResult = 0;

    // After the modal dialog it returns FALSE and AfxWinMain's result comes from ExitInstance, 7;
    // the other branch posts quit code 3 and returns TRUE, and the test expects AfxWinMain to give
    // back that 3.
    BOOL InitInstance() override
    {
        if (!modalMain) {
            PostQuitMessage(3);
            return TRUE;
        }
        CExchangeDialog dialog;
        // The stack dialog is the main window only while DoModal runs; m_pMainWnd is cleared after
        // so it never points at the destroyed object.
        m_pMainWnd = &dialog;
        dialog.onInit = [this](CExchangeDialog& self) {
            mainDuringDialog = AfxGetMainWnd();
            self.PostMessage(WM_COMMAND, IDOK);
        };
        dialogResult = dialog.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
    int ExitInstance() override { return modalMain ? 7 : CWinApp::ExitInstance(); }
};

TEST(CWinApp, ModalMainDialogThenTheProgramEnds)
{
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxWinMain(), 7);
    EXPECT_EQ(app.dialogResult, IDOK);
    EXPECT_NE(app.mainDuringDialog, nullptr);

    app.modalMain = false;
    EXPECT_EQ(AfxWinMain(), 3);
}

TEST(CWinApp, WaitCursorNestsAndRestoresTheArrow)
{
    CTestApp app;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    app.BeginWaitCursor();
    app.BeginWaitCursor();
    // Begin calls nest: after one End the wait cursor's id stays, and only the second End restores
    // the arrow set above.
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32514u);
    app.EndWaitCursor();
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32514u);
    app.EndWaitCursor();
    EXPECT_EQ(platform::window::SystemCursorId(GetCursor()), 32512u);
}

TEST(AfxBeginThread, WorkersFindTheStartersModule)
{
    CTestApp app;
    CWinApp* seen = nullptr;
    std::promise<void> done;
    // Lives on the test's stack; the wait on done keeps it alive until the worker has written
    // through it.
    struct Start {
        CWinApp** seen;
        std::promise<void>* done;
    } start { &seen, &done };
    AfxBeginThread(
        [](LPVOID parameter) -> UINT {
            auto* s = static_cast<Start*>(parameter);
            *s->seen = AfxGetApp();
            s->done->set_value();
            return 1;
        },
        &start);
    done.get_future().wait();
    EXPECT_EQ(seen, &app);
}

} // namespace
