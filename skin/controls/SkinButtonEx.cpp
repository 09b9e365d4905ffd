/*
 * Implements the owner-drawn image button. Setters load either one strip of state frames or
 * separate per-state images; they store the images under the face lock, then resize and reshape
 * the window outside it. DrawItem picks a state from the owner-draw record, m_nCheck and m_bHover,
 * lets the flash rule override it, and paints through DrawButtonFace with the state texts over a
 * copy of the parent's pixels. A flash thread paints strip frames through a callback that reads
 * the window text first and then takes the same lock. The mouse and key handlers track press and
 * hover, post m_nClickMessage to the parent, and emulate auto check boxes and auto radio buttons
 * through BM_SETCHECK.
 */
#include "skin/controls/SkinButtonEx.h"

#include "platform/framework/gdi/CDC.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/Thread.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/input/Input.h"
#include "platform/window/painting/Painting.h"
#include "skin/controls/RadioGroup.h"
#include "skin/controls/SkinButtonPainter.h"
#include "skin/controls/SkinFlashThread.h"
#include "skin/controls/SkinMessages.h"
#include "skin/painter/SkinImageLoad.h"
#include "skin/painter/SkinRegion.h"
#include "skin/painter/SkinText.h"

#include <utility>

namespace {

// These are fetched once at start-up, and the registered-message entries of the map below match
// incoming messages against these values.
const UINT s_cancelCheckedRadio = CancelCheckedRadioMessage();
const UINT s_skinFlashButton = SkinFlashButtonMessage();

} // namespace

// BM_GETCHECK and BM_SETCHECK are routed here, so all check reads and writes go to m_nCheck.
// WM_MOUSELEAVE only arrives after OnMouseMove has asked for it with TrackMouseEvent.
BEGIN_MESSAGE_MAP(CSkinButtonEx, CButton)
ON_WM_DESTROY()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_REGISTERED_MESSAGE(s_cancelCheckedRadio, &CSkinButtonEx::OnCancelCheckedRadio)
ON_MESSAGE(BM_GETCHECK, &CSkinButtonEx::OnGetCheck)
ON_MESSAGE(BM_SETCHECK, &CSkinButtonEx::OnSetCheck)
ON_MESSAGE(WM_MOUSELEAVE, &CSkinButtonEx::OnMouseLeave)
ON_WM_SETCURSOR()
ON_REGISTERED_MESSAGE(s_skinFlashButton, &CSkinButtonEx::OnSkinFlashButton)
END_MESSAGE_MAP()

CSkinButtonEx::CSkinButtonEx() = default;

CSkinButtonEx::~CSkinButtonEx()
{
    // The flash thread draws with the images below; it ends first.
    EndFlashThread();
    // The captured bitmap is guarded by the face lock, so it is released under it.
    platform::LockGuard guard(m_faceLock);
    if (m_hParentBackground)
        DeleteObject(m_hParentBackground);
}

void CSkinButtonEx::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The type must be read before BS_OWNERDRAW (0xB) is OR-ed in, because that overwrites the low
    // type bits. An auto radio button (9) would read as 11 afterwards and lose its radio
    // behaviour.
    m_nButtonType = static_cast<int>(GetStyle() & BS_TYPEMASK);
    ModifyStyle(0, BS_OWNERDRAW);
}

// Images.

void CSkinButtonEx::FitWindowTo(Gdiplus::Bitmap* image, int width, int height, BOOL resize, BOOL region)
{
    // Before the window exists, only the stored images change; no size or region is applied.
    if (!m_hWnd)
        return;
    if (resize)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The region is cut from the rectangle at the image's origin, so a strip is shaped by its
    // first frame.
    if (region && image)
        ApplyImageRegion(m_hWnd, image, RECT { 0, 0, width, height });
}

void CSkinButtonEx::TakeStrip(Image strip, int frames, BOOL resize, BOOL region, BOOL flashOn, int interval, int limit)
{
    Gdiplus::Bitmap* image = nullptr;
    int width = 0;
    int height = 0;
    {
        platform::LockGuard guard(m_faceLock);
        m_strip = std::move(strip);
        // The previous strip is already released here, so a failed load leaves the button with no
        // strip.
        if (!m_strip)
            return;
        // FrameWidthOf applies the same below-1 rule, so a 300-pixel strip given 0 frames becomes
        // one 300-pixel frame.
        m_nFrameCount = frames < 1 ? 1 : frames;
        m_nFrameWidth = FrameWidthOf(m_strip->GetWidth(), frames);
        m_nFrameHeight = static_cast<int>(m_strip->GetHeight());
        m_bFlashOn = flashOn;
        image = m_strip.get();
        width = m_nFrameWidth;
        height = m_nFrameHeight;
    }
    // The interval and limit are read only by StartFlash on the UI thread, so they are not guarded
    // by the face lock.
    m_nFlashInterval = interval;
    m_nFlashLimit = limit;
    // Outside the lock: the window's own handlers may paint meanwhile.
    FitWindowTo(image, width, height, resize, region);
}

void CSkinButtonEx::SetImageFromResource(UINT id, const CString& type, int frames, BOOL resize, BOOL region,
    BOOL flashOn, int flashInterval, int flashLimit)
{
    // The flash thread is stopped before the load, so a failed resource load leaves neither a
    // strip nor a thread drawing one.
    EndFlashThread();
    TakeStrip(LoadSkinImageFromResource(id, type), frames, resize, region, flashOn, flashInterval, flashLimit);
}

void CSkinButtonEx::SetImageFromFile(const CString& path, int frames, BOOL resize, BOOL region, BOOL flashOn,
    int flashInterval, int flashLimit)
{
    // The file is loaded before the flash is touched, so on failure the old strip and any running
    // flash continue.
    Image strip = LoadSkinImageFromFile(path);
    if (!strip)
        return;
    EndFlashThread();
    TakeStrip(std::move(strip), frames, resize, region, flashOn, flashInterval, flashLimit);
}

void CSkinButtonEx::SetImageFromBitmap(const Gdiplus::Bitmap* image, int frames, BOOL resize, BOOL region,
    BOOL flashOn, int flashInterval, int flashLimit)
{
    if (!image)
        return;
    EndFlashThread();
    // The button owns a copy; the caller keeps and frees its own bitmap.
    TakeStrip(CopyWholeImage(image), frames, resize, region, flashOn, flashInterval, flashLimit);
}

void CSkinButtonEx::TakeNormalImage(Image normal, BOOL resize, BOOL region)
{
    Gdiplus::Bitmap* image = nullptr;
    int width = 0;
    int height = 0;
    {
        platform::LockGuard guard(m_faceLock);
        m_normal = std::move(normal);
        if (!m_normal)
            return;
        m_nFrameWidth = static_cast<int>(m_normal->GetWidth());
        m_nFrameHeight = static_cast<int>(m_normal->GetHeight());
        m_bStripMode = FALSE;
        image = m_normal.get();
        width = m_nFrameWidth;
        height = m_nFrameHeight;
    }
    FitWindowTo(image, width, height, resize, region);
}

void CSkinButtonEx::SetNormalImageFromResource(UINT id, const CString& type, BOOL resize, BOOL region)
{
    TakeNormalImage(LoadSkinImageFromResource(id, type), resize, region);
}

void CSkinButtonEx::SetNormalImageFromFile(const CString& path, BOOL resize, BOOL region)
{
    if (Image normal = LoadSkinImageFromFile(path))
        TakeNormalImage(std::move(normal), resize, region);
}

// A pointer to member lets the six hover, pressed and disabled setters share one locked
// assignment.
void CSkinButtonEx::ReplaceStateImage(Image CSkinButtonEx::*slot, Image image)
{
    platform::LockGuard guard(m_faceLock);
    this->*slot = std::move(image);
}

void CSkinButtonEx::SetHoverImageFromResource(UINT id, const CString& type)
{
    ReplaceStateImage(&CSkinButtonEx::m_hover, LoadSkinImageFromResource(id, type));
}

void CSkinButtonEx::SetPressedImageFromResource(UINT id, const CString& type)
{
    ReplaceStateImage(&CSkinButtonEx::m_pressed, LoadSkinImageFromResource(id, type));
}

void CSkinButtonEx::SetDisabledImageFromResource(UINT id, const CString& type)
{
    ReplaceStateImage(&CSkinButtonEx::m_disabled, LoadSkinImageFromResource(id, type));
}

void CSkinButtonEx::SetHoverImageFromFile(const CString& path)
{
    if (Image image = LoadSkinImageFromFile(path))
        ReplaceStateImage(&CSkinButtonEx::m_hover, std::move(image));
}

void CSkinButtonEx::SetPressedImageFromFile(const CString& path)
{
    if (Image image = LoadSkinImageFromFile(path))
        ReplaceStateImage(&CSkinButtonEx::m_pressed, std::move(image));
}

void CSkinButtonEx::SetDisabledImageFromFile(const CString& path)
{
    if (Image image = LoadSkinImageFromFile(path))
        ReplaceStateImage(&CSkinButtonEx::m_disabled, std::move(image));
}

void CSkinButtonEx::TakeStateImages(Image normal, Image hover, Image pressed, Image disabled, BOOL resize, BOOL region)
{
    Gdiplus::Bitmap* image = nullptr;
    int width = 0;
    int height = 0;
    {
        platform::LockGuard guard(m_faceLock);
        m_hover = std::move(hover);
        m_pressed = std::move(pressed);
        m_disabled = std::move(disabled);
        m_normal = std::move(normal);
        // Without a normal image, the size becomes 0 by 0 and the fit below is skipped.
        m_nFrameWidth = m_normal ? static_cast<int>(m_normal->GetWidth()) : 0;
        m_nFrameHeight = m_normal ? static_cast<int>(m_normal->GetHeight()) : 0;
        m_bStripMode = FALSE;
        image = m_normal.get();
        width = m_nFrameWidth;
        height = m_nFrameHeight;
    }
    if (image)
        FitWindowTo(image, width, height, resize, region);
}

void CSkinButtonEx::SetImagesFromResources(UINT normal, UINT hover, UINT pressed, UINT disabled, const CString& type,
    BOOL resize, BOOL region)
{
    TakeStateImages(LoadSkinImageFromResource(normal, type), LoadSkinImageFromResource(hover, type),
        LoadSkinImageFromResource(pressed, type), LoadSkinImageFromResource(disabled, type), resize, region);
}

void CSkinButtonEx::SetImagesFromFiles(const CString& normal, const CString& hover, const CString& pressed,
    const CString& disabled, BOOL resize, BOOL region)
{
    Image images[4] = { LoadSkinImageFromFile(normal), LoadSkinImageFromFile(hover), LoadSkinImageFromFile(pressed),
        LoadSkinImageFromFile(disabled) };
    // All four files are loaded before any check, so one failure discards the other three and
    // keeps the current images.
    for (const Image& image : images) {
        if (!image)
            return;
    }
    TakeStateImages(std::move(images[0]), std::move(images[1]), std::move(images[2]), std::move(images[3]), resize,
        region);
}

// Texts and background.

void CSkinButtonEx::SetStateTexts(SkinTextElement normal, SkinTextElement hover, SkinTextElement pressed,
    SkinTextElement disabled)
{
    platform::LockGuard guard(m_faceLock);
    // Each call appends to all four groups together, so they stay equally long. StateTextDrawer
    // only uses them once none is empty.
    m_bTextsAsOneRun = FALSE;
    m_stateTexts[0].push_back(std::move(normal));
    m_stateTexts[1].push_back(std::move(hover));
    m_stateTexts[2].push_back(std::move(pressed));
    m_stateTexts[3].push_back(std::move(disabled));
}

void CSkinButtonEx::SetStateTextGroups(SkinTextGroup normal, SkinTextGroup hover, SkinTextGroup pressed,
    SkinTextGroup disabled)
{
    platform::LockGuard guard(m_faceLock);
    m_bTextsAsOneRun = TRUE;
    // Replacing with an empty group makes every state fall back to the window text, since
    // StateTextDrawer needs all four groups filled.
    m_stateTexts = { std::move(normal), std::move(hover), std::move(pressed), std::move(disabled) };
}

void CSkinButtonEx::SetParentBackground(CDC* dc)
{
    // Capture and deletion happen outside the lock; only the handle swap needs it.
    HBITMAP captured = CaptureParentBackground(m_hWnd, dc ? dc->GetSafeHdc() : nullptr);
    HBITMAP previous = nullptr;
    {
        platform::LockGuard guard(m_faceLock);
        previous = std::exchange(m_hParentBackground, captured);
    }
    if (previous)
        DeleteObject(previous);
}

void CSkinButtonEx::SetDrawParentBackground(BOOL draw)
{
    platform::LockGuard guard(m_faceLock);
    m_bDrawParentBackground = draw;
}

void CSkinButtonEx::SetPressedOffset(int x, int y)
{
    platform::LockGuard guard(m_faceLock);
    m_ptPressedOffset = { x, y };
}

HBITMAP CSkinButtonEx::ParentBackground(bool captureIfMissing)
{
    // The capture reads the parent's window DC, so it is only asked for on the UI thread. The
    // flash thread passes false and draws without a background when none is stored.
    if (!m_hParentBackground && captureIfMissing) {
        HWND parent = ::GetParent(m_hWnd);
        HDC parentDc = ::GetDC(parent);
        m_hParentBackground = CaptureParentBackground(m_hWnd, parentDc);
        ::ReleaseDC(parent, parentDc);
    }
    return m_hParentBackground;
}

// Drawing.

SkinButtonImages CSkinButtonEx::FaceImages() const
{
    // The pointers stay valid only while the face lock is held, since the setters replace the
    // images under it.
    SkinButtonImages images;
    images.stripMode = m_bStripMode;
    images.strip = m_strip.get();
    images.frameCount = m_nFrameCount;
    images.frameWidth = m_nFrameWidth;
    images.frameHeight = m_nFrameHeight;
    images.flashOn = m_bFlashOn;
    images.normal = m_normal.get();
    images.hover = m_hover.get();
    images.pressed = m_pressed.get();
    images.disabled = m_disabled.get();
    images.pressedOffset = m_ptPressedOffset;
    return images;
}

DrawFaceTexts CSkinButtonEx::StateTextDrawer(const CString& windowText) const
{
    // If any one of the four groups is empty, the window text is drawn for every state.
    bool allGroupsFilled = true;
    for (const SkinTextGroup& group : m_stateTexts)
        allGroupsFilled = allGroupsFilled && !group.empty();
    HWND window = m_hWnd;
    if (!allGroupsFilled)
        return [window, windowText](HDC dc, int state) { DrawWindowText(window, dc, windowText, state); };
    // The texts are copied, so the drawing needs nothing of the button.
    return [window, texts = m_stateTexts, asOneRun = m_bTextsAsOneRun](HDC dc, int state) {
        // Focused and flash states map to group 0, the normal texts. The group is copied so it can
        // be moved into DrawTextGroup without emptying the stored texts.
        SkinTextGroup group = texts[static_cast<size_t>(StateTextGroupFor(state))];
        if (asOneRun) {
            DrawTextGroup(window, dc, std::move(group));
        } else {
            for (const SkinTextElement& text : group)
                DrawSkinText(window, dc, &text);
        }
    };
}

void CSkinButtonEx::DrawStripFrame(HDC dc, int state, BOOL drawParentBackground, const CString& windowText)
{
    // The flash thread draws too; it only uses a background captured before.
    const bool onOwnThread = GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId();
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    SkinButtonImages images = FaceImages();
    // The strip is drawn even in separate-image mode, because the flash frames come from the
    // strip.
    images.stripMode = TRUE;
    DrawButtonFace(dc, client, images, state, drawParentBackground ? ParentBackground(onOwnThread) : nullptr,
        StateTextDrawer(windowText));
}

void CSkinButtonEx::DrawStateImage(HDC dc, int state, BOOL drawParentBackground, const CString& windowText)
{
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    DrawButtonFace(dc, client, FaceImages(), state, drawParentBackground ? ParentBackground(true) : nullptr,
        StateTextDrawer(windowText));
}

CString CSkinButtonEx::WindowText() const
{
    // From the flash thread this is a send to the window's thread, so it is
    // read before the face lock is taken.
    char text[512] {};
    ::GetWindowText(m_hWnd, text, sizeof(text));
    return CString(text);
}

void CSkinButtonEx::DrawWindowText(HWND window, HDC dc, const CString& text, int state)
{
    RECT area {};
    ::GetClientRect(window, &area);
    // The pressed text moves one pixel right and down, e.g. client rectangle 0,0,80,24 becomes
    // 1,1,81,25, and is centred there.
    if (state == SkinButtonPressed) {
        area.left += 1;
        area.top += 1;
        area.right += 1;
        area.bottom += 1;
    }
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.GetString(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void CSkinButtonEx::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    POINT cursor {};
    // During a captured press, if the pushed look no longer matches whether the cursor is over
    // this window, only the state is corrected and this pass draws nothing.
    if (m_bPressed && ::GetCapture() == m_hWnd && GetCursorPos(&cursor)) {
        const bool over = WindowFromPoint(cursor) == m_hWnd;
        const bool pushed = (GetState() & BST_PUSHED) != 0;
        if (over != pushed) {
            SetState(over);
            return;
        }
    }
    // A state of -1 means the flash thread is drawing the frames itself.
    const int state = StateUnderFlash(ChooseButtonState(drawItem->itemState, m_nCheck, m_bHover), FlashState());
    if (state < 0)
        return;
    // The text is read before the lock, as required by WindowText.
    const CString text = WindowText();
    platform::LockGuard guard(m_faceLock);
    if (m_bStripMode)
        DrawStripFrame(drawItem->hDC, state, m_bDrawParentBackground, text);
    else
        DrawStateImage(drawItem->hDC, state, m_bDrawParentBackground, text);
}

// Flashing.

int CSkinButtonEx::FlashState() const
{
    // A button that never started flashing reports SkinFlashNever.
    return m_flash ? m_flash->State() : SkinFlashNever;
}

bool CSkinButtonEx::FlashDrawing() const
{
    // Only a running flash with flashing enabled suppresses the hover and press repaints below.
    return FlashOn() && FlashState() == SkinFlashRunning;
}

bool CSkinButtonEx::FlashOn() const
{
    platform::LockGuard guard(m_faceLock);
    return m_bFlashOn;
}

void CSkinButtonEx::InvalidateUnlessFlashDrawing()
{
    if (!FlashDrawing())
        Invalidate();
}

// The flash thread cannot capture the parent background, so it is captured here first when it will
// be drawn.
void CSkinButtonEx::StartFlash()
{
    if (!m_hWnd)
        return;
    {
        platform::LockGuard guard(m_faceLock);
        if (!m_bFlashOn)
            return;
        if (m_bDrawParentBackground)
            ParentBackground(true);
    }
    // The thread object is created once and restarted on later calls. Its callback holds this
    // pointer, which is why the destructor and OnDestroy stop it.
    if (!m_flash) {
        m_flash = std::make_unique<SkinFlashThread>(m_hWnd, [this](HDC dc, int state) {
            // The UI thread's setters change what a frame is drawn from
            // only under this lock.
            const CString text = WindowText();
            platform::LockGuard guard(m_faceLock);
            DrawStripFrame(dc, state, m_bDrawParentBackground, text);
        });
    }
    // The interval and limit are the values stored by the last strip setter.
    m_flash->Start(m_nFlashInterval, m_nFlashLimit);
}

void CSkinButtonEx::StopFlash()
{
    // Nothing happens unless flashing is enabled and a thread exists. The invalidate lets DrawItem
    // paint the current state again.
    if (!FlashOn() || !m_flash || !m_flash->HasThread())
        return;
    m_flash->Stop();
    Invalidate();
}

void CSkinButtonEx::EndFlashThread()
{
    // Unlike StopFlash, this ignores the flash flag and does not invalidate, so it also serves the
    // destructor.
    if (m_flash)
        m_flash->Stop();
}

void CSkinButtonEx::OnDestroy()
{
    // The flash thread draws into this window; it ends with it.
    EndFlashThread();
    // The flash thread is ended before default destruction of the window it draws into.
    Default();
}

LRESULT CSkinButtonEx::OnSkinFlashButton(WPARAM dc, LPARAM frame)
{
    const CString text = WindowText();
    platform::LockGuard guard(m_faceLock);
    // wParam carries the HDC and lParam the frame; a negative frame draws nothing. The parent
    // background is never drawn on this path.
    if (m_bFlashOn && frame >= 0)
        DrawStripFrame(reinterpret_cast<HDC>(dc), static_cast<int>(frame), FALSE, text);
    return 1;
}

// Input.

void CSkinButtonEx::FireClick(CPoint point)
{
    // The click only fires while the point is still over this window, so releasing outside the
    // button cancels it.
    POINT screen { point.x, point.y };
    ClientToScreen(&screen);
    if (WindowFromPoint(screen) != m_hWnd)
        return;
    // An auto check box toggles; an auto radio button always checks, and OnSetCheck clears its
    // group mates. The parent is notified by a posted message, so it runs after this handler
    // returns.
    if (m_nButtonType == SkinButtonAutoCheck)
        SendMessage(BM_SETCHECK, m_nCheck ? BST_UNCHECKED : BST_CHECKED);
    else if (m_nButtonType == SkinButtonAutoRadio)
        SendMessage(BM_SETCHECK, BST_CHECKED);
    ::PostMessage(::GetParent(m_hWnd), m_nClickMessage, 0, 0);
}

void CSkinButtonEx::RelayToolTipEvent(UINT message, UINT flags, CPoint point)
{
    // Coordinates are packed as 16-bit words like a mouse lParam; e.g. x = -1 becomes 0xFFFF.
    m_toolTip.Relay(m_hWnd, message, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinButtonEx::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A double click is replayed as a press, so a fast second click is handled like the first.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinButtonEx::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Space changes the check like a click, before the default key handling.
    if (key == VK_SPACE && m_nButtonType == SkinButtonAutoCheck)
        SendMessage(BM_SETCHECK, m_nCheck ? BST_UNCHECKED : BST_CHECKED);
    else if (key == VK_SPACE && m_nButtonType == SkinButtonAutoRadio)
        SendMessage(BM_SETCHECK, BST_CHECKED);
    Default();
}

void CSkinButtonEx::OnKillFocus(CWnd*)
{
    Default();
    // If focus is lost mid-press, capture and the press flag are dropped, so a later release is
    // not taken as a click.
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
        m_bPressed = FALSE;
    }
}

void CSkinButtonEx::OnLButtonDown(UINT flags, CPoint point)
{
    RelayToolTipEvent(WM_LBUTTONDOWN, flags, point);
    // A press ends hover tracking; m_bHover is cleared only if the cancel succeeds.
    if (m_bHover) {
        TRACKMOUSEEVENT cancel { sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, HOVER_DEFAULT };
        if (TrackMouseEvent(&cancel))
            m_bHover = FALSE;
    }
    if (m_nClickMode == SkinClickOnPress)
        FireClick(point);
    StopFlash();
    Default();
    // The press flag is set after the default handling, which is what takes the capture that
    // DrawItem and OnMouseMove test for.
    m_bPressed = TRUE;
}

void CSkinButtonEx::OnLButtonUp(UINT flags, CPoint point)
{
    RelayToolTipEvent(WM_LBUTTONUP, flags, point);
    // A release is a click only after a press on this button.
    if (m_nClickMode == SkinClickOnRelease && m_bPressed)
        FireClick(point);
    // This is cleared on every release, whether or not it produced a click.
    m_bPressed = FALSE;
    Default();
}

void CSkinButtonEx::OnMouseMove(UINT flags, CPoint point)
{
    RelayToolTipEvent(WM_MOUSEMOVE, flags, point);
    // While a captured press drags, the pushed look follows whether the pointer is over the
    // button.
    if (m_bPressed && ::GetCapture() == m_hWnd) {
        POINT screen { point.x, point.y };
        ClientToScreen(&screen);
        const bool over = WindowFromPoint(screen) == m_hWnd;
        if (over != ((GetState() & BST_PUSHED) != 0)) {
            SetState(over);
            InvalidateUnlessFlashDrawing();
        }
    } else if (!m_bHover) {
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT };
        if (TrackMouseEvent(&track)) {
            if (m_nClickMode == SkinClickOnHover)
                FireClick(point);
            m_bHover = TRUE;
            InvalidateUnlessFlashDrawing();
        }
    }
    Default();
}

BOOL CSkinButtonEx::OnEraseBkgnd(CDC*)
{
    // Returning TRUE reports the background as erased; the face drawing in DrawItem paints the
    // client area instead.
    return TRUE;
}

BOOL CSkinButtonEx::OnSetCursor(CWnd*, UINT, UINT)
{
    // When a hover cursor is set, it is shown over the whole client area; otherwise the default
    // handling chooses the cursor.
    if (m_hHoverCursor) {
        SetCursor(m_hHoverCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

LRESULT CSkinButtonEx::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    InvalidateUnlessFlashDrawing();
    return 1;
}

// Check state.

LRESULT CSkinButtonEx::OnGetCheck(WPARAM, LPARAM)
{
    return m_nCheck;
}

LRESULT CSkinButtonEx::OnSetCheck(WPARAM check, LPARAM)
{
    // Any value is stored. A push button is reset to 0 below, since a nonzero check draws as
    // pressed.
    m_nCheck = static_cast<int>(check);
    if (m_nButtonType == SkinButtonAutoRadio && check != 0)
        PostToOtherGroupControls(m_hWnd, CancelCheckedRadioMessage());
    if (m_nButtonType == SkinButtonPush)
        m_nCheck = 0;
    Invalidate();
    return 1;
}

LRESULT CSkinButtonEx::OnCancelCheckedRadio(WPARAM, LPARAM)
{
    // Only a checked auto radio button reacts; every other button ignores the message.
    if (m_nButtonType == SkinButtonAutoRadio && m_nCheck != 0) {
        m_nCheck = 0;
        Invalidate();
    }
    return 1;
}
