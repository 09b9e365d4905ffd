/*
 * Reads the host's values from Login.ini and SetConfig.ini in the module folder on every call,
 * with nothing cached. It writes back only the default user name and the chosen skin.
 */
#include "outside/travik/HostSettings.h"

#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"

#include <cstdlib>

namespace {

constexpr int kLastSkin = 99;

CString ProfileText(const char* section, const char* key, const CString& file)
{
    // A missing key reads as an empty string; a value longer than the 1024-byte buffer is cut by
    // the profile function.
    char text[1024] = {};
    GetPrivateProfileString(section, key, "", text, sizeof text, file);
    return text;
}

} // namespace

HostSettings::HostSettings(const CString& moduleFolder)
    : m_moduleFolder(moduleFolder)
    , m_loginFile(moduleFolder + "Login.ini")
    , m_configFile(moduleFolder + "SetConfig.ini")
    , m_skinFolders(moduleFolder + "traviktools\\Skin\\Skin")
{
}

LoginSettings HostSettings::Login() const
{
    LoginSettings login;
    login.userName = ProfileText("Login", "UserName", m_loginFile);
    if (login.userName.IsEmpty()) {
        login.userName = "guest";
        WritePrivateProfileString("Login", "UserName", login.userName, m_loginFile);
    }
    if (const char* password = std::getenv("TRAVIK_USER_PASSWORD"))
        login.password = password;
    login.autoLogin = static_cast<int>(GetPrivateProfileInt("Login", "AutoLogin", 0, m_loginFile));
    return login;
}

CString HostSettings::ToolPageUrl() const
{
    return ProfileText("Travik", "ToolPageUrl", m_configFile);
}

CString HostSettings::InstalledGames() const
{
    return ProfileText("Travik", "InstalledGames", m_configFile);
}

CString HostSettings::UpdateBaseUrl() const
{
    return ProfileText("Update", "BaseUrl", m_configFile);
}

int HostSettings::UpdateMode() const
{
    return static_cast<int>(GetPrivateProfileInt("Update", "Mode", 1, m_configFile));
}

int HostSettings::SkinIndex() const
{
    return static_cast<int>(GetPrivateProfileInt("SkinSet", "SkinIndex", 0, m_configFile));
}

int HostSettings::SwitchToNextSkin() const
{
    int next = 0;
    // Looks for folders "<module>traviktools\Skin\Skin<N>" from the current index + 1 through 99.
    // Index 2 with only Skin4 present gives 4, and index 99 or no later folder gives 0, the
    // built-in skin.
    for (int index = SkinIndex() + 1; index <= kLastSkin; ++index) {
        CString folder;
        folder.Format("%s%d", m_skinFolders.GetString(), index);
        if (PathFileExists(folder)) {
            next = index;
            break;
        }
    }
    CString value;
    value.Format("%d", next);
    // Written even when the result is 0, so the wrap to the built-in skin is remembered.
    WritePrivateProfileString("SkinSet", "SkinIndex", value, m_configFile);
    return next;
}
