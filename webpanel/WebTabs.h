#pragma once

// The browser panel's tabs from its tab file: the Varnholt file (an INI
// file) names the file, "WebTabResource\<key>.xml" under the module folder,
// read with the XML document class. A missing Varnholt file or key gives the
// key "Travik"; an empty key, a missing or ill-formed file or no `Label`
// root gives no tabs. A later `P` with the same Index replaces an earlier
// one's fields.

#include "platform/base/CString.h"

#include <map>

struct WebTabInfo {
    int Index = 0;
    int IsEnable = 0;
    CString Url;
    // Module folder + "WebTabResource\" + ImageFileName.
    CString imagePath;
    bool openInNewWindow = false;
    CString LabelName;
};

std::map<int, WebTabInfo> LoadWebTabs(const CString& moduleFolder);
