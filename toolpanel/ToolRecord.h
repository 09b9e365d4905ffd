#pragma once

// The value the tool catalogue keeps per tool id, and the vocabulary of tool
// ids, flags, states and upgrade kinds that the whole tool panel shares.
//
// Catalogue tools have the positive ids of the server's catalogue; programs
// that the user adds from the local disk get negative ids from the
// catalogue's counter (-101, -102, ...), which are never stored.

#include "platform/base/CString.h"

#include <cstdint>
#include <map>
#include <vector>

class CHttpDownload;

namespace toolpanel {

// The bits of `ToolRecord::Flag`; a tool may have several.
namespace ToolFlag {
constexpr int32_t WebGame = 0x4;
constexpr int32_t ArchiveTool = 0x8;
constexpr int32_t FrameToolPage = 0x20;
constexpr int32_t FlashGame = 0x40;
constexpr int32_t Game = 0x100;
constexpr int32_t SharedInstall = 0x200;
// Tools with any of these bits are described in "TravikG.dat".
constexpr int32_t GameCatalogueBits = WebGame | FrameToolPage | FlashGame | Game;
} // namespace ToolFlag

// The values of `ToolRecord::State`.
namespace ToolState {
constexpr int32_t None = 0;
constexpr int32_t Listed = 1;
constexpr int32_t Downloading = 2;
constexpr int32_t Stopped = 3;
constexpr int32_t Installed = 4;
constexpr int32_t Running = 5;
} // namespace ToolState

// The values of `ToolRecord::UpgradeKind`.
namespace UpgradeKind {
constexpr int32_t None = 0;
constexpr int32_t Forced = 1;
constexpr int32_t Optional = 2;
constexpr int32_t Silent = 3;
} // namespace UpgradeKind

// The window and texts of a flash game's frame (flag 0x40 only).
struct FlashFrame {
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    CString FrameTitle;
    CString FlashUrl;
    CString FlashName;
    CString ADUrl;
    CString FlashFolder;

    friend bool operator==(const FlashFrame&, const FlashFrame&) = default;
};

// A tool's entry message; kept with the record and copied with it.
struct ToolMessage {
    int32_t IsPopupMessageBox = 0;
    CString MessageTitle;
    CString MessageBtn;
    CString MessageContext;

    friend bool operator==(const ToolMessage&, const ToolMessage&) = default;
};

// A plain value: copying copies every field. `Downloader` is carried, never
// owned; the worker that downloads creates and destroys it.
struct ToolRecord {
    int32_t ToolId = 0;
    int32_t GameId = 0;
    int32_t Flag = 0;
    int32_t UpgradeKind = UpgradeKind::None;
    CString Date;
    CString ToolName;
    CString ZoneName;
    CString IconPath;
    int32_t Ver = 0;
    int32_t SkinVer = 0;
    CString ExePath;
    CString DeCompressionPath;
    CString UninstallPath;
    CString PackagePath;
    std::vector<CString> DownloadUrls;
    CString RunParam;
    ToolMessage Message;
    FlashFrame Frame;
    CString WebGameUrl;
    CString FrameToolUrl;
    int32_t IsLocal = 0;
    int32_t Group = 0;
    int32_t Position = -1;
    int32_t State = ToolState::None;
    CHttpDownload* Downloader = nullptr;

    friend bool operator==(const ToolRecord&, const ToolRecord&) = default;
};

// Records by tool id, in ascending id order: local programs (negative ids)
// first, from the most recently added, then catalogue tools.
using ToolMap = std::map<int32_t, ToolRecord>;

} // namespace toolpanel
