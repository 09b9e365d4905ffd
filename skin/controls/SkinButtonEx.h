#pragma once

// The owner-drawn image button of every skinned window: a push button,
// check box or radio button of a dialog template whose face is drawn from
// images (one strip of state frames, or separate images per state) over a
// copy of the parent's pixels, with optional state texts, a hover cursor
// and a click that can be reported on press, on release or on hover.
// Radio-style buttons uncheck the others of their dialog group.
//
// UI-thread class, except the flash: a thread of its own then draws the
// strip frames into the button's window (see SkinFlashThread.h). The strip
// setters stop it first; everything else a frame is drawn from (the images,
// the state texts, the parent background and the drawing flags) is changed
// only under the face lock, which the flash thread holds while it draws a
// frame. The lock is never held across a send or a wait.

#include "platform/base/CString.h"
#include "platform/base/Lock.h"
#include "platform/framework/controls/CButton.h"
#include "platform/gfx/Gdiplus.h"
#include "skin/controls/ButtonToolTip.h"
#include "skin/controls/SkinButtonFace.h"
#include "skin/controls/SkinButtonPainter.h"
#include "skin/painter/SkinRecords.h"

#include <array>
#include <memory>

class SkinFlashThread;

class CSkinButtonEx : public CButton {
public:
    CSkinButtonEx();
    ~CSkinButtonEx() override;

    // The strip of state frames side by side. `frames` below 1 counts as 1.
    // With `resize` the window takes one frame's size, with `region` the
    // shape of the first frame. The resource form drops the old strip even
    // when the new one does not load; the file form keeps it then.
    void SetImageFromResource(UINT id, const CString& type, int frames, BOOL resize, BOOL region, BOOL flashOn,
        int flashInterval, int flashLimit);
    void SetImageFromFile(const CString& path, int frames, BOOL resize, BOOL region, BOOL flashOn, int flashInterval,
        int flashLimit);
    // A copy of the caller's image; a null image changes nothing.
    void SetImageFromBitmap(const Gdiplus::Bitmap* image, int frames, BOOL resize, BOOL region, BOOL flashOn,
        int flashInterval, int flashLimit);

    // Separate images. The normal image gives the button its size.
    void SetNormalImageFromResource(UINT id, const CString& type, BOOL resize, BOOL region);
    void SetNormalImageFromFile(const CString& path, BOOL resize, BOOL region);
    // These drop the old image even when the new one does not load.
    void SetHoverImageFromResource(UINT id, const CString& type);
    void SetPressedImageFromResource(UINT id, const CString& type);
    void SetDisabledImageFromResource(UINT id, const CString& type);
    // These keep the old image when the file does not load.
    void SetHoverImageFromFile(const CString& path);
    void SetPressedImageFromFile(const CString& path);
    void SetDisabledImageFromFile(const CString& path);
    void SetImagesFromResources(UINT normal, UINT hover, UINT pressed, UINT disabled, const CString& type,
        BOOL resize, BOOL region);
    // Only when all four files load; otherwise the button keeps its images.
    void SetImagesFromFiles(const CString& normal, const CString& hover, const CString& pressed,
        const CString& disabled, BOOL resize, BOOL region);

    // Appends one text to each state's group; texts are drawn one by one.
    void SetStateTexts(SkinTextElement normal, SkinTextElement hover, SkinTextElement pressed,
        SkinTextElement disabled);
    // Replaces the four groups; each state's group is drawn as one run.
    void SetStateTextGroups(SkinTextGroup normal, SkinTextGroup hover, SkinTextGroup pressed, SkinTextGroup disabled);

    // Copies the parent's pixels under the button from `dc` (the parent's
    // off-screen skin, typically).
    void SetParentBackground(CDC* dc);
    void SetDrawParentBackground(BOOL draw);
    void SetPressedOffset(int x, int y);
    void SetClickMessage(UINT message) { m_nClickMessage = message; }
    void SetClickMode(int mode) { m_nClickMode = mode; }
    void SetHoverCursor(HCURSOR cursor) { m_hHoverCursor = cursor; }
    // The tooltip is made with the first text; its colours can be set only
    // once it exists.
    void SetToolTipText(const CString& text) { m_toolTip.SetText(m_hWnd, text); }
    void SetToolTipColors(COLORREF text, COLORREF background) { m_toolTip.SetColors(text, background); }
    HWND ToolTipWindow() const { return m_toolTip.Window(); }

    // Flashing needs a strip set with flashing on and a window.
    void StartFlash();
    void StopFlash();
    int FlashState() const;

    int ButtonType() const { return m_nButtonType; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    void PreSubclassWindow() override;

    void OnDestroy();
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    LRESULT OnCancelCheckedRadio(WPARAM, LPARAM);
    LRESULT OnGetCheck(WPARAM, LPARAM);
    LRESULT OnSetCheck(WPARAM check, LPARAM);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    LRESULT OnSkinFlashButton(WPARAM dc, LPARAM frame);

private:
    using Image = std::unique_ptr<Gdiplus::Bitmap>;

    // `windowText` is drawn when a state has no texts of its own.
    void DrawStripFrame(HDC dc, int state, BOOL drawParentBackground, const CString& windowText) REQUIRES(m_faceLock);
    void DrawStateImage(HDC dc, int state, BOOL drawParentBackground, const CString& windowText) REQUIRES(m_faceLock);
    // Draws the state's texts, from a copy of them, or the window text when
    // a state has none.
    DrawFaceTexts StateTextDrawer(const CString& windowText) const REQUIRES(m_faceLock);
    // Read before the face lock: from another thread it is a send.
    CString WindowText() const EXCLUDES(m_faceLock);
    static void DrawWindowText(HWND window, HDC dc, const CString& text, int state);
    // The stored parent background; captured from the parent's window when
    // none is stored and `captureIfMissing` (UI thread only).
    HBITMAP ParentBackground(bool captureIfMissing) REQUIRES(m_faceLock);
    void FireClick(CPoint point);
    void RelayToolTipEvent(UINT message, UINT flags, CPoint point);
    SkinButtonImages FaceImages() const REQUIRES(m_faceLock);
    void TakeStrip(Image strip, int frames, BOOL resize, BOOL region, BOOL flashOn, int interval, int limit)
        EXCLUDES(m_faceLock);
    void TakeNormalImage(Image normal, BOOL resize, BOOL region) EXCLUDES(m_faceLock);
    void TakeStateImages(Image normal, Image hover, Image pressed, Image disabled, BOOL resize, BOOL region)
        EXCLUDES(m_faceLock);
    void ReplaceStateImage(Image CSkinButtonEx::*slot, Image image) EXCLUDES(m_faceLock);
    void FitWindowTo(Gdiplus::Bitmap* image, int width, int height, BOOL resize, BOOL region) EXCLUDES(m_faceLock);
    bool FlashOn() const EXCLUDES(m_faceLock);
    bool FlashDrawing() const EXCLUDES(m_faceLock);
    void InvalidateUnlessFlashDrawing();
    void EndFlashThread() EXCLUDES(m_faceLock);

    // Guards what the flash thread draws a frame from.
    mutable platform::Lock m_faceLock;
    HBITMAP m_hParentBackground GUARDED_BY(m_faceLock) = nullptr;
    Image m_strip GUARDED_BY(m_faceLock);
    BOOL m_bPressed = FALSE;
    BOOL m_bHover = FALSE;
    int m_nCheck = 0;
    int m_nFrameCount GUARDED_BY(m_faceLock) = 0;
    int m_nFrameWidth GUARDED_BY(m_faceLock) = 0;
    int m_nFrameHeight GUARDED_BY(m_faceLock) = 0;
    int m_nButtonType = SkinButtonPush;
    UINT m_nClickMessage = 0;
    ButtonToolTip m_toolTip;
    int m_nClickMode = SkinClickOnRelease;
    std::array<SkinTextGroup, 4> m_stateTexts GUARDED_BY(m_faceLock);
    HCURSOR m_hHoverCursor = nullptr;
    BOOL m_bDrawParentBackground GUARDED_BY(m_faceLock) = TRUE;
    BOOL m_bFlashOn GUARDED_BY(m_faceLock) = FALSE;
    int m_nFlashInterval = 0;
    int m_nFlashLimit = -1;
    std::unique_ptr<SkinFlashThread> m_flash;
    BOOL m_bStripMode GUARDED_BY(m_faceLock) = TRUE;
    Image m_normal GUARDED_BY(m_faceLock);
    Image m_hover GUARDED_BY(m_faceLock);
    Image m_pressed GUARDED_BY(m_faceLock);
    Image m_disabled GUARDED_BY(m_faceLock);
    POINT m_ptPressedOffset GUARDED_BY(m_faceLock) { 0, 0 };
    BOOL m_bTextsAsOneRun GUARDED_BY(m_faceLock) = FALSE;

    DECLARE_MESSAGE_MAP()
};
