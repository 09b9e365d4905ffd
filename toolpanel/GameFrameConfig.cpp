/*
 * Writes the settings files that the outside frame programs read, beside the tool's program.
 * WriteGameFrameConfig picks one tool kind by flag order. It writes either a single address key,
 * or for a flash game the folder key in Config.ini and the frame's settings in FrameSet.ini inside
 * that folder.
 */
#include "toolpanel/GameFrameConfig.h"

#include "net/helpers/AppFolder.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

#include <optional>

namespace toolpanel {

namespace {

void WriteInFolder(const CString& file, const char* section, const char* key, const CString& value)
{
    EnsureFolderOf(file);
    WriteProfileText(section, key, value, file);
}

CString Decimal(int32_t value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

void WriteFlashFrame(const CString& programFolder, const FlashFrame& frame)
{
    // FileDir is written even when empty, so the key then holds an empty folder; without a folder,
    // FrameSet.ini has nowhere to go.
    WriteInFolder(programFolder + "Config.ini", "Config", "FileDir", frame.FlashFolder);
    if (frame.FlashFolder.IsEmpty())
        return;
    CString frameSet = frame.FlashFolder + "FrameSet.ini";
    EnsureFolderOf(frameSet);
    WriteProfileText("FrameSet", "FlashUrl", frame.FlashUrl, frameSet);
    WriteProfileText("FrameSet", "FrameHeight", Decimal(frame.FrameHeight), frameSet);
    WriteProfileText("FrameSet", "FrameWidth", Decimal(frame.FrameWidth), frameSet);
    WriteProfileText("FrameSet", "FrameTitle", frame.FrameTitle, frameSet);
    WriteProfileText("FrameSet", "FlashName", frame.FlashName, frameSet);
    WriteProfileText("FrameSet", "AdURL", frame.ADUrl, frameSet);
}

} // namespace

void WriteGameFrameConfig(const ToolCatalogue& catalogue, int32_t id)
{
    std::optional<ToolRecord> record = catalogue.GetTool(id);
    if (!record)
        return;
    // A bare program name has no folder; the files would land in the
    // process's current folder, where no frame program looks.
    CString programFolder = GetFolderPart(record->ExePath);
    if (programFolder.IsEmpty())
        return;
    // Flags are tested in this order, so a tool flagged both as web game and as flash game gets
    // only WebGame.ini.
    if (record->Flag & ToolFlag::WebGame)
        WriteInFolder(programFolder + "WebGame.ini", "BmpInfor", "web", record->WebGameUrl);
    else if (record->Flag & ToolFlag::FrameToolPage)
        WriteInFolder(programFolder + "DlgSet.ini", "WendlowTool", "url", record->FrameToolUrl);
    else if (record->Flag & ToolFlag::FlashGame)
        WriteFlashFrame(programFolder, record->Frame);
}

} // namespace toolpanel
