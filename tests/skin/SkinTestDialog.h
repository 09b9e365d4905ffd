#pragma once

// A skinned dialog made from the test templates, with every kind of skin
// control subclassed onto its items, which records what reaches it.

#include "skin/controls/Hyperlink.h"
#include "skin/controls/SkinButtonEx.h"
#include "skin/controls/SkinDialog.h"

#include <string>
#include <vector>

namespace testsupport {

constexpr UINT kSkinnedDialog = 200;
constexpr UINT kPlainDialog = 201;
constexpr UINT kStrip4 = 3;
constexpr UINT kStrip5 = 4;
constexpr UINT kNineZones = 1;
constexpr UINT kClickMessage = WM_APP + 5;

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class TestDialog : public CSkinDialog {
public:
    explicit TestDialog(UINT templateId);

    // Makes, shows and paints the dialog at (100, 100).
    bool Open();
    std::vector<Received> ReceivedOf(UINT message) const;
    void ClearReceived() { m_received.clear(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawTexts(HWND window, CDC* dc, int left, int top, int right, int bottom) override;
    void DrawOverlay(CDC* dc) override;

    CSkinButtonEx m_go;
    CSkinButtonEx m_check;
    CSkinButtonEx m_radios[3];
    CSkinButtonEx m_flash;
    CHyperlink m_link;
    int m_oks = 0;
    int m_cancels = 0;
    std::vector<std::string> m_paintSteps;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ++m_oks; }
    void OnCancel() override { ++m_cancels; }

private:
    UINT m_templateId;
    std::vector<Received> m_received;
};

// Screen point of a client point of `window`.
POINT ScreenOf(HWND window, POINT client);

} // namespace testsupport
