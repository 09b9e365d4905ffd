// The demo catalogue's installer: a package is this program with a zip
// archive appended (the zip reader finds an archive behind a program). Run
// as the tool panel runs a downloaded package, it unpacks the archive into
// its install folder and records that folder in the registry, as
// installers do. The archive's "setup.ini" says where:
//
//   [Setup]
//   Folder=<relative to the package's own folder; empty: that folder>
//   Registry=HKEY_LOCAL_MACHINE\<key>&<value>|   (optional)
//
// The registry value receives the install folder with its trailing "\".
// Exit code 0 when every file was unpacked.

#include "net/helpers/AppFolder.h"
#include "newswindow/ZipExtractor.h"
#include "outside/catalogue/InstallRecord.h"
#include "platform/files/FileApi.h"
#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "platform/kernel/Module.h"

#include <filesystem>
#include <iostream>

namespace {

constexpr char kSetupItem[] = "setup.ini";

struct SetupSettings {
    CString folder;   // system path with its trailing "\"
    CString registry; // spec, may be empty
};

CString OwnFile()
{
    char path[260] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    return CString(path);
}

// The archive's item `name`, unpacked as `outputName` below `root`.
bool ExtractNamed(const CString& archive, const CString& root, const char* name, const CString& outputName)
{
    CZipExtractor extractor;
    if (extractor.Open(archive, root) != ZIP_OK)
        return false;
    ZipItemInfo info;
    for (int index = 0; index < extractor.ItemCount(); ++index) {
        if (extractor.GetItem(index, info) == ZIP_OK && CString(info.name) == name)
            return extractor.ExtractItem(index, outputName) == ZIP_OK;
    }
    return false;
}

// The install folder resolved against the package's folder, ".." and all.
CString ResolvedFolder(const CString& packageFolder, const CString& relative)
{
    std::filesystem::path folder = platform::NativePath((packageFolder + relative).view());
    folder = std::filesystem::weakly_canonical(folder);
    CString resolved = platform::SystemPath(folder.string());
    if (resolved.Right(1) != "\\")
        resolved += "\\";
    return resolved;
}

bool ReadSettings(const CString& archive, const CString& packageFolder, SetupSettings& settings)
{
    const CString unpacked = OwnFile().Mid(packageFolder.GetLength()) + ".setup.ini";
    if (!ExtractNamed(archive, packageFolder, kSetupItem, unpacked))
        return false;
    const CString file = packageFolder + unpacked;
    char value[1024] = {};
    GetPrivateProfileString("Setup", "Folder", "", value, sizeof value, file);
    settings.folder = ResolvedFolder(packageFolder, CString(value));
    GetPrivateProfileString("Setup", "Registry", "", value, sizeof value, file);
    settings.registry = value;
    DeleteFile(file);
    return true;
}

bool UnpackAll(const CString& archive, const CString& folder)
{
    if (!MakeSureDirectoryPathExists(folder))
        return false;
    CZipExtractor extractor;
    if (extractor.Open(archive, folder) != ZIP_OK)
        return false;
    ZipItemInfo info;
    bool whole = true;
    for (int index = 0; index < extractor.ItemCount(); ++index) {
        if (extractor.GetItem(index, info) != ZIP_OK) {
            whole = false;
            continue;
        }
        if (CString(info.name) != kSetupItem)
            whole = extractor.ExtractItem(index, CString(info.name)) == ZIP_OK && whole;
    }
    return whole;
}

} // namespace

int main()
{
    const CString archive = OwnFile();
    const CString packageFolder = GetAppFolder();
    SetupSettings settings;
    if (packageFolder.IsEmpty() || !ReadSettings(archive, packageFolder, settings)) {
        std::cerr << "ToolSetup: no setup settings in " << archive.str() << "\n";
        return 1;
    }
    if (!UnpackAll(archive, settings.folder)) {
        std::cerr << "ToolSetup: cannot unpack into " << settings.folder.str() << "\n";
        return 1;
    }
    if (!settings.registry.IsEmpty() && !RecordInstallFolder(settings.registry, settings.folder)) {
        std::cerr << "ToolSetup: cannot record " << settings.registry.str() << "\n";
        return 1;
    }
    return 0;
}
