#pragma once

// The ids of the panel's texts in Brannock's string table (GBK), and the
// one way the panel reads them.

#include "platform/base/CString.h"

enum class PanelString : UINT {
    ItemMenu = 1,
    RunningCannotDelete = 2,
    ListMenu = 4,
    ConfirmDelete = 12,
    ConfirmDeletePackage = 13,
    ConfirmUninstall = 14,
    NotDownloaded = 15,
    OptionalUpgradePrompt = 16,
    ForcedUpgradePrompt = 18,
    NotInstalled = 27,
    ProgramFilter = 28,
    LocalTool = 29,
    FileMissing = 30,
    StopDownloadFirst = 31,
};

// The text of the library's string table; empty when it has none.
inline CString LoadPanelString(PanelString id)
{
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return text;
}
