/*
 * Skins the small prompt dialogs the same way. Built-in PNG resources come first. When
 * SetConfig.ini names a non-zero skin index, that skin folder's files replace the background, the
 * strip buttons and the close button's normal image; the hover, pressed and disabled close images
 * stay from the resources. Helpers for the caption, button captions, close-button placement,
 * window size and string loading sit alongside.
 */
#include "toolpanel/dialogs/PromptDialogSkin.h"

#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"

namespace toolpanel {

namespace {

constexpr UINT kBackground = 12007;
constexpr UINT kTitleIcon = 12008;
constexpr UINT kButtonStrip = 12009;
constexpr UINT kCloseNormal = 12010;
constexpr UINT kCloseHover = 12011;
constexpr UINT kClosePressed = 12012;
constexpr UINT kCloseDisabled = 12013;
constexpr int kStripFrames = 4;

} // namespace

int ReadSkinIndex(const CString& moduleFolder)
{
    // Yields 0 when the file or key is missing. moduleFolder is joined without a separator, so it
    // must end with one.
    return static_cast<int>(GetPrivateProfileInt("SkinSet", "SkinIndex", 0, moduleFolder + "SetConfig.ini"));
}

void SetUpPromptDialog(CSkinDialog& dialog, UINT titleStringId, int captionHeight)
{
    dialog.AddText(ModuleText(titleStringId), GBK("宋体"), 0xFFFFFFFF, 28, 8, 10.0f, TRUE);
    dialog.SetCaptionHeight(captionHeight);
    dialog.SetRoundCorners(7, 7, 5, 5);
}

void ApplyPromptSkin(CSkinDialog& dialog, const PromptSkin& skin, CSkinButtonEx& closeButton,
    std::initializer_list<CSkinButtonEx*> stripButtons)
{
    const CString png("PNG");
    const RECT whole { 0, 0, 0, 0 };
    dialog.AddPieceFromResource(kBackground, png, skin.captionHeight, TRUE, whole, skin.backgroundDrawMode);
    dialog.AddImage(kTitleIcon, png, 3, 0, 0);
    for (CSkinButtonEx* button : stripButtons)
        button->SetImageFromResource(kButtonStrip, png, kStripFrames, TRUE, FALSE, FALSE, 0, -1);
    closeButton.SetNormalImageFromResource(kCloseNormal, png, TRUE, FALSE);
    closeButton.SetHoverImageFromResource(kCloseHover, png);
    closeButton.SetPressedImageFromResource(kClosePressed, png);
    closeButton.SetDisabledImageFromResource(kCloseDisabled, png);

    const int index = ReadSkinIndex(skin.moduleFolder);
    // Index 0 keeps the built-in resources only.
    if (index == 0)
        return;
    CString folder;
    // For a module folder "D:\Tools\" and index 2, this gives "D:\Tools\traviktools\Skin\Skin2\".
    folder.Format("%straviktools\\Skin\\Skin%d\\", skin.moduleFolder.GetString(), index);
    dialog.AddPieceFromFile(folder + "General\\PopupBoxBk.png", skin.captionHeight, TRUE, whole,
        skin.backgroundDrawMode);
    for (CSkinButtonEx* button : stripButtons)
        button->SetImageFromFile(folder + "General\\BoxBtn_S.png", kStripFrames, TRUE, FALSE, FALSE, 0, -1);
    // Only the normal close image comes from the skin folder.
    closeButton.SetNormalImageFromFile(folder + "General\\Close_Normal.png", TRUE, FALSE);
}

void SetPromptButtonCaption(CSkinButtonEx& button, const CString& caption)
{
    SkinTextElement text;
    text.text = caption;
    text.fontFace = GBK("宋体");
    text.size = 10.0f;
    text.colour = 0xFF000000;
    text.relativeToWindow = TRUE;
    text.alignment = 0x14;
    // Captions too long for the button are cut with an ellipsis; all four states share one text.
    text.ellipsis = TRUE;
    button.SetStateTexts(text, text, text, text);
}

void PlaceCloseButton(CWnd& dialog, CSkinButtonEx& closeButton)
{
    const SIZE size = WindowSize(dialog);
    const SIZE close = WindowSize(closeButton);
    // The button sits 1 pixel in from the right and top edges: for a dialog 270 wide and a button
    // 20 wide, x = 249. The caption is cleared so only the image shows.
    closeButton.SetWindowPos(nullptr, size.cx - close.cx - 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    closeButton.SetWindowText("");
}

SIZE WindowSize(const CWnd& window)
{
    RECT rect {};
    // The rectangle is in screen coordinates, but only its differences are used, so the position
    // does not matter.
    window.GetWindowRect(&rect);
    return { rect.right - rect.left, rect.bottom - rect.top };
}

CString ModuleText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace toolpanel
