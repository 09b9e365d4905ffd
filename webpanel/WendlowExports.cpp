// Wendlow.dll's eight exported functions: the host's only way to drive the
// browser panel. Each runs in the library's own module state and on the
// host's user-interface thread.

#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/app/LibraryApplication.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "webpanel/RuvivoduviData.h"
#include "webpanel/WendlowApp.h"
#include "webpanel/WendlowDlg.h"
#include "webpanel/WendlowExports.h"
#include "webpanel/WendlowLibrary.h"

#include <type_traits>

// extern "C" keeps the names unmangled, because the host looks them up by name.
#define WENDLOW_EXPORT extern "C" __attribute__((visibility("default")))

TRAVIK_LIBRARY_APPLICATION(CWendlowApp)

namespace {

bool PanelWindowExists()
{
    CWendlowDlg* panel = Wendlow().panel;
    return panel != nullptr && panel->GetSafeHwnd() != nullptr;
}

} // namespace

WENDLOW_EXPORT BOOL ShowWendlow(HWND parent, HWND* panelWindow)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    WendlowLibrary& library = Wendlow();
    // The page-script object and the container manager are made once and kept for later panels.
    // Both are installed before CreatePanel creates the panel's controls.
    if (!library.external) {
        library.external = std::make_unique<CExternalDispatch>(library.host);
        CCustomControlSite::SetExternalDispatch(library.external.get());
    }
    if (!library.manager) {
        library.manager = std::make_unique<CWendlowOccManager>();
        AfxEnableControlContainer(library.manager.get());
    }
    // Only one panel exists at a time; a second call fails until DestroyWendlow runs.
    if (library.panel != nullptr)
        return FALSE;
    auto panel = std::make_unique<CWendlowDlg>();
    // On failure the unique_ptr deletes the half-made panel. On success ownership passes to
    // library.panel, and DestroyWendlow deletes it.
    if (!panel->CreatePanel(CWnd::FromHandle(parent)))
        return FALSE;
    library.panel = panel.release();
    if (panelWindow != nullptr)
        *panelWindow = library.panel->GetSafeHwnd();
    library.mover.AddWindow(library.panel->GetSafeHwnd());
    return TRUE;
}

WENDLOW_EXPORT void SetWendlowMsg(HWND hostWindow, UINT message)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    Wendlow().host.window = hostWindow;
    Wendlow().host.message = message;
}

WENDLOW_EXPORT BOOL SetWendlowWndPos(HWND hostWindow)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!PanelWindowExists())
        return FALSE;
    RECT host {};
    GetWindowRect(hostWindow, &host);
    const int width = WendlowWidth();
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // The panel goes right of the host at the host's top, unless it would cross the primary
    // screen's right edge. Take a 1920-pixel screen and a 300-pixel panel: host.right 1500 gives
    // left 1500. Host.right 1700 gives 1620, because 1700 + 300 >= 1920.
    const int left = host.right + width >= screen ? screen - width : host.right;
    Wendlow().panel->SetWindowPos(nullptr, left, host.top, width, WendlowHeight(), SWP_NOACTIVATE | SWP_NOZORDER);
    return TRUE;
}

WENDLOW_EXPORT BOOL DllPreTranslateMessageForWendlow(MSG* message)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (message == nullptr)
        return FALSE;
    // Walks from the target window up through its parents. Only windows with a permanent CWnd in
    // this library's module are asked, so the panel's Enter handling works under the host's
    // message loop. The first TRUE stops the walk.
    for (HWND window = message->hwnd; window != nullptr; window = GetParent(window)) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (object != nullptr && object->ModuleState() == AfxGetStaticModuleState() && object->PreTranslateMessage(message))
            return TRUE;
    }
    return FALSE;
}

WENDLOW_EXPORT void NavigateToolIntroductionWeb(int toolId, const char* format, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The third argument is ignored.
    if (PanelWindowExists())
        Wendlow().panel->NavigateToolIntroduction(toolId, CString(format));
}

WENDLOW_EXPORT void SwitchSkinPaintForWendlow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (PanelWindowExists())
        Wendlow().panel->SkinPaint(TRUE);
}

WENDLOW_EXPORT CWindowMover* GetMoveWndObject()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The mover is never freed, so this address stays valid before ShowWendlow and after
    // DestroyWendlow.
    return &Wendlow().mover;
}

WENDLOW_EXPORT BOOL DestroyWendlow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!PanelWindowExists())
        return FALSE;
    WendlowLibrary& library = Wendlow();
    // The mover must not keep a node of a window that is gone.
    library.mover.RemoveWindow(library.panel->GetSafeHwnd());
    // The pointer is cleared after the delete so that ShowWendlow can create a new panel.
    library.panel->DestroyWindow();
    delete library.panel;
    library.panel = nullptr;
    return TRUE;
}

// The host finds the exports by name and calls them through these types.
static_assert(std::is_same_v<decltype(&ShowWendlow), wendlow::ShowWendlowProc>);
static_assert(std::is_same_v<decltype(&SetWendlowMsg), wendlow::SetWendlowMsgProc>);
static_assert(std::is_same_v<decltype(&SetWendlowWndPos), wendlow::SetWendlowWndPosProc>);
static_assert(std::is_same_v<decltype(&DllPreTranslateMessageForWendlow), wendlow::DllPreTranslateMessageForWendlowProc>);
static_assert(std::is_same_v<decltype(&NavigateToolIntroductionWeb), wendlow::NavigateToolIntroductionWebProc>);
static_assert(std::is_same_v<decltype(&SwitchSkinPaintForWendlow), wendlow::SwitchSkinPaintForWendlowProc>);
static_assert(std::is_same_v<decltype(&GetMoveWndObject), wendlow::GetMoveWndObjectProc>);
static_assert(std::is_same_v<decltype(&DestroyWendlow), wendlow::DestroyWendlowProc>);
