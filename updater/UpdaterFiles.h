#pragma once

// The files of an update, by name. Remote names are appended to the base URL
// as they are; local ones are relative to the module folder (system paths
// with "\").

#include "platform/base/CString.h"

// On the server, despite their endings: the version list (INI text) and the
// change log (plain GBK text).
constexpr char kVersionListFile[] = "Quenmark.dll";
constexpr char kChangeLogFile[] = "Ostrell.dll";
constexpr char kVersionListSection[] = "ModuleVersion";

// Where they are downloaded to.
constexpr char kVersionListDownload[] = "Version.tmp";
constexpr char kChangeLogDownload[] = "Ostrell.dat";

// Staging: the visible modes keep new modules as "<local name>.tmp" in the
// first folder until the host has exited; the silent mode leaves them
// under their own names in the second, with the marker, for the next start.
constexpr char kVisibleStagingFolder[] = "UpgradeBackup_P\\";
constexpr char kSilentStagingFolder[] = "UpgradeBackup\\";
constexpr char kVisibleStagedEnding[] = ".tmp";
constexpr char kSilentMarkerFile[] = "travik_s.backup";
constexpr char kSilentMarkerSection[] = "SUpgrade";
constexpr char kSilentMarkerKey[] = "Key";

// The downloader's partial file beside a target.
constexpr char kPartialEnding[] = ".down";

// The staged file of a module for the update mode.
CString StagedModulePath(const CString& moduleFolder, const CString& localName, int mode);
CString SilentMarkerPath(const CString& moduleFolder);
