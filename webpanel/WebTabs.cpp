/*
 * Builds the tab map in two steps. An INI lookup in Varnholt.dll yields a key, and the key names
 * an XML file under WebTabResource. Each P child of the Label element then fills the map entry at
 * its Index.
 */
#include "webpanel/WebTabs.h"

#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "xml/XmlDoc.h"

#include <cstdlib>

std::map<int, WebTabInfo> LoadWebTabs(const CString& moduleFolder)
{
    std::map<int, WebTabInfo> tabs;
    char key[256] = {};
    // The zero-filled 256-byte buffer cuts a longer key.
    GetPrivateProfileString("Value", "Key", "Travik", key, sizeof(key), moduleFolder + "Varnholt.dll");
    if (key[0] == '\0')
        return tabs;
    const CString file = moduleFolder + "WebTabResource\\" + key + ".xml";
    CXmlDoc document;
    if (!PathFileExists(file) || !document.LoadFile(file) || !document.IsWellFormed())
        return tabs;
    document.ResetPosition();
    if (!document.FindElement("Label"))
        return tabs;
    if (document.FindChildElement("ver")) {
        // Read as the file carries them; nothing uses them.
        (void)document.GetChildAttribute("key");
        (void)document.GetChildAttribute("v");
    }
    while (document.FindChildElement("P")) {
        // atoi gives 0 for a missing or non-numeric Index, so all such entries share key 0.
        const int index = std::atoi(document.GetChildAttribute("Index"));
        WebTabInfo& tab = tabs[index];
        tab.IsEnable = std::atoi(document.GetChildAttribute("IsEnable"));
        tab.Index = index;
        tab.LabelName = document.GetChildAttribute("LabelName");
        // Only the exact text "1" opens the tab in a new window.
        tab.openInNewWindow = document.GetChildAttribute("IsOpenInNewWnd") == "1";
        tab.imagePath = moduleFolder + "WebTabResource\\" + document.GetChildAttribute("ImageFileName");
        tab.Url = document.GetChildAttribute("Url");
    }
    return tabs;
}
