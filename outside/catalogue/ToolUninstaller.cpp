// The demo catalogue's uninstaller, "uninst.exe" in an archive tool's
// install folder: removes the registry value its installer recorded
// ("uninst.ini" beside it: [Uninstall] Registry=<spec>, the form the
// installer's setup takes) and then the install folder with everything in
// it, itself included. Exit code 0 when both are gone.

#include "net/helpers/AppFolder.h"
#include "net/helpers/DeleteFolder.h"
#include "outside/catalogue/InstallRecord.h"
#include "platform/files/ProfileApi.h"

#include <iostream>

int main()
{
    const CString folder = GetAppFolder();
    if (folder.IsEmpty())
        return 1;
    char spec[1024] = {};
    GetPrivateProfileString("Uninstall", "Registry", "", spec, sizeof spec, folder + "uninst.ini");
    if (!ForgetInstallFolder(CString(spec))) {
        std::cerr << "uninst: cannot remove " << spec << "\n";
        return 1;
    }
    if (!DeleteFolder(folder)) {
        std::cerr << "uninst: cannot remove " << folder.str() << "\n";
        return 1;
    }
    return 0;
}
