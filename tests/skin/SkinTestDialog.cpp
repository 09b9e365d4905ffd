/*
 * TestDialog wraps CSkinDialog for tests. It records each message reaching WindowProc and, in
 * m_paintSteps, the order of its paint hooks. It subclasses the extra controls only for the
 * skinned template.
 */
#include "tests/skin/SkinTestDialog.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/WindowPlacement.h"

namespace testsupport {

TestDialog::TestDialog(UINT templateId)
    : CSkinDialog(templateId, nullptr)
    , m_templateId(templateId)
{
}

// The template's size is kept while the dialog moves to (100, 100). The pump lets the first paint
// finish before Open returns.
bool TestDialog::Open()
{
    if (!Create(m_templateId, nullptr))
        return false;
    ::SetWindowPos(m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    platform::window::automation::PumpUntilIdle();
    return true;
}

BOOL TestDialog::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_go.SubclassDlgItem(101, this);
    // The plain template gets only item 101 subclassed.
    if (m_templateId == kSkinnedDialog) {
        m_check.SubclassDlgItem(102, this);
        for (int i = 0; i < 3; ++i)
            m_radios[i].SubclassDlgItem(103 + i, this);
        m_flash.SubclassDlgItem(107, this);
        m_link.SubclassDlgItem(106, this);
    }
    return TRUE;
}

LRESULT TestDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each message is recorded before the base handles it, including messages sent while another
    // is being handled.
    m_received.push_back({ message, wParam, lParam });
    return CSkinDialog::WindowProc(message, wParam, lParam);
}

std::vector<Received> TestDialog::ReceivedOf(UINT message) const
{
    std::vector<Received> result;
    for (const Received& received : m_received) {
        if (received.message == message)
            result.push_back(received);
    }
    return result;
}

void TestDialog::DrawTexts(HWND window, CDC* dc, int left, int top, int right, int bottom)
{
    // This and DrawOverlay append their names, so a test can check that texts paint before the
    // overlay.
    m_paintSteps.push_back("texts");
    CSkinDialog::DrawTexts(window, dc, left, top, right, bottom);
}

void TestDialog::DrawOverlay(CDC* dc)
{
    m_paintSteps.push_back("overlay");
    // A mark over everything else, bottom right.
    RECT client {};
    GetClientRect(&client);
    // The mark is a 10 x 10 square. In a 200 x 100 client area it spans (180, 80) to (190, 90).
    RECT mark { client.right - 20, client.bottom - 20, client.right - 10, client.bottom - 10 };
    dc->FillSolidRect(&mark, RGB(0x12, 0x34, 0x56));
}

POINT ScreenOf(HWND window, POINT client)
{
    // The point is taken by value and converted in place.
    ClientToScreen(window, &client);
    return client;
}

} // namespace testsupport
