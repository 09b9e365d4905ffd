#pragma once

// Registry values as the system reads them: plain strings, strings named by
// a text spec stored in the tool catalogue, and the box's autorun entry.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The string value, read through a 256-byte buffer; empty when the key or
// value is missing or the value does not fit.
CString ReadRegistryString(HKEY root, const CString& keyPath, const CString& valueName);

// Splits "HKEY_<root>\<key path>&<value name>|<further text>". A root name
// that is none of the seven leaves `root` as the caller set it; without a
// "|" the value name is empty. FALSE for an empty spec and for one without
// "\" or "&".
BOOL ParseRegistrySpec(const CString& spec, HKEY& root, CString& keyPath, CString& valueName);

// One string value named by its full path ("\SOFTWARE\...\Run\Travik"),
// read at construction.
class CRegistryValue {
public:
    CRegistryValue(const CString& fullPath, const CString& defaultText, HKEY root);

    // Reads the value again; its text, or the default text when it cannot
    // be read.
    CString Read();

    HKEY m_hRoot;
    CString m_strValueName;
    CString m_strKeyPath;
    CString m_strText;
    CString m_strDefault;
    int m_nFound = 0;
};

// The current user's autorun command of the box (value "Travik" of the
// Run key).
class CAutorunReader {
public:
    CAutorunReader();
    // Read again at every call; empty when absent.
    CString GetCommand();

private:
    CRegistryValue m_value;
};
