#pragma once

// The two catalogue files "traviktools\TravikT.dat" and "TravikG.dat" that
// publish each catalogue tool's latest version, date and entry version, the
// installed-version file "ver.ini" beside an installed tool, and the version
// check that derives a tool's upgrade kind from them. The system only reads
// these files; each reader returns at once for an id below 1 or absent.

#include "platform/base/CString.h"

#include <cstdint>

namespace toolpanel {

class ToolCatalogue;

// Module folder + "traviktools\TravikG.dat" for web games, frame-tool
// pages, flash games and games, else "traviktools\TravikT.dat".
CString CatalogueFilePath(const CString& moduleFolder, int32_t flag);

// The upgrade kind of a published version text against an installed
// version: none unless the text's number (leading zeros dropped) is newer
// than a known installed version; then silent for "-", forced for "#",
// optional otherwise.
int32_t UpgradeKindFor(const CString& latestText, int32_t installedVersion);

// Sets the tool's `UpgradeKind` from its catalogue file and "ver.ini".
void CheckToolVersion(ToolCatalogue& catalogue, int32_t id);
// Sets the tool's `Date` from its catalogue file.
void ReadToolDate(ToolCatalogue& catalogue, int32_t id);
// Sets the tool's `SkinVer` from its catalogue file; 1, or 0 when it
// returned at once.
int ReadSkinVersion(ToolCatalogue& catalogue, int32_t id);

} // namespace toolpanel
