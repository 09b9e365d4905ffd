#pragma once

// Shell links (".lnk") and Internet shortcuts (".url") in the layer's own
// text formats, with the operations the system performs on the platform's
// link objects: set the parts, save to a UTF-16 path, load and read back.
// Results are HRESULTs. No COM: these are plain objects, one thread at a time.
//
// A ".lnk" file is profile-format text in the system code page:
//     [ShellLink]
//     Target="<path>"
//     Arguments="<text>"
//     IconLocation="<path>"
//     IconIndex=<n>
// Values are quoted so that loading gives back exactly what was saved,
// surrounding blanks included. A ".url" file is the platform's own format:
//     [InternetShortcut]
//     URL=<address>
//     IconFile=<path>      (when an icon was set)
//     IconIndex=<n>
// Saving replaces an existing file atomically; texts with a line break are
// refused (E_INVALIDARG) since they would change what the file reads as.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace platform {

// The icon part both kinds of shortcut carry.
struct IconLocation {
    HRESULT Set(LPCSTR iconPath, int iconIndex);
    CString path;
    int index = 0;
};

class ShellLink {
public:
    HRESULT SetPath(LPCSTR target);
    HRESULT SetArguments(LPCSTR arguments);
    HRESULT SetIconLocation(LPCSTR iconPath, int iconIndex) { return m_icon.Set(iconPath, iconIndex); }
    // Copies at most `size` - 1 bytes of the target; E_FAIL when none is set.
    HRESULT GetPath(LPSTR buffer, int size) const;
    const CString& Arguments() const { return m_arguments; }
    const CString& IconPath() const { return m_icon.path; }
    int IconIndex() const { return m_icon.index; }

    // `remember` is accepted as the platform's IPersistFile takes it.
    HRESULT Save(LPCWSTR path, BOOL remember) const;
    // E_FAIL for a missing file or one that is not a link of this format.
    HRESULT Load(LPCWSTR path);

private:
    CString m_target;
    CString m_arguments;
    IconLocation m_icon;
};

class InternetShortcut {
public:
    HRESULT SetURL(LPCSTR url, DWORD flags);
    HRESULT SetIconLocation(LPCSTR iconPath, int iconIndex) { return m_icon.Set(iconPath, iconIndex); }
    HRESULT Save(LPCWSTR path, BOOL remember) const;

private:
    CString m_url;
    IconLocation m_icon;
};

} // namespace platform
