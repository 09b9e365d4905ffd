#pragma once

// The framework's file dialog, as far as opening a file goes: the filter is
// "name|pattern|...|" as the framework takes it, and DoModal asks
// GetOpenFileName (a scripted answer, else the desktop's chooser on an X
// display, else a cancel).

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/window/dialogs/FileDialog.h"

#include <string>

class CWnd;

class CFileDialog {
public:
    // Only file-open dialogs exist here; `openDialog` must be TRUE, and a
    // save dialog's DoModal answers IDCANCEL.
    explicit CFileDialog(BOOL openDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
        DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a chosen path, else IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;

    OPENFILENAME m_ofn {};

private:
    BOOL m_open;
    std::string m_filter;
    std::string m_defaultExtension;
    char m_file[512] = {};
};
