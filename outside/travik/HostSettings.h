#pragma once

// The host's settings in its folder. `Login.ini` [Login]: `UserName`, the
// user whose tool list the panel shows (its list file is named after it; a
// box without one logs in as "guest" and writes that down), and
// `AutoLogin` (default 0), which tells whether the host starts the panel's
// load after its login or leaves it to the panel. The password is never
// stored: it comes from the environment (TRAVIK_USER_PASSWORD) and goes
// only to the panel. `SetConfig.ini`: [SkinSet] `SkinIndex`, which the
// host's skin button changes, and the host's own [Travik] `ToolPageUrl`,
// the address of a tool's page with one "%d" for its id, and
// `InstalledGames`, the games of the machine as the host knows them, for
// the panel's daily statistics; [Update] `BaseUrl`, the update folder the
// host checks at its start (none: no check), and `Mode`, the update mode it
// offers (default 1, optional). UI thread.

#include "platform/base/CString.h"

struct LoginSettings {
    CString userName;
    CString password;
    int autoLogin = 0;
};

class HostSettings {
public:
    explicit HostSettings(const CString& moduleFolder);

    // Writes the user name down when the box had none.
    LoginSettings Login() const;
    CString ToolPageUrl() const;
    CString InstalledGames() const;
    CString UpdateBaseUrl() const;
    int UpdateMode() const;
    const CString& ModuleFolder() const { return m_moduleFolder; }
    int SkinIndex() const;
    // The next skin that the box has a folder for after the current one,
    // wrapping to the built-in skin 0; written to SetConfig.ini.
    int SwitchToNextSkin() const;

private:
    CString m_moduleFolder;
    CString m_loginFile;
    CString m_configFile;
    CString m_skinFolders;
};
