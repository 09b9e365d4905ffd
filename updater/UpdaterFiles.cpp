/*
 * Builds staging paths by joining the module folder, which already ends in "\", with the
 * constants: silent mode gives "UpgradeBackup\<name>", other modes "UpgradeBackup_P\<name>.tmp".
 */
#include "updater/UpdaterFiles.h"

#include "updater/UpdateRequest.h"

CString StagedModulePath(const CString& moduleFolder, const CString& localName, int mode)
{
    if (mode == UPDATE_SILENT)
        return moduleFolder + kSilentStagingFolder + localName;
    return moduleFolder + kVisibleStagingFolder + localName + kVisibleStagedEnding;
}

CString SilentMarkerPath(const CString& moduleFolder)
{
    return moduleFolder + kSilentStagingFolder + kSilentMarkerFile;
}
