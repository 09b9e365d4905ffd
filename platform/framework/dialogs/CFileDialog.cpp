/*
 * Builds the OPENFILENAME once in the constructor, pointing it into the object's own filter,
 * extension and path buffers, so the object is not copyable. DoModal lets GetOpenFileName fill
 * m_file, and both getters read from that buffer.
 */
#include "platform/framework/dialogs/CFileDialog.h"

#include "platform/framework/core/CWnd.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL openDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
    CWnd* parent)
    : m_open(openDialog)
{
    if (filter) {
        // The framework's "|" separators become the NULs of the system's
        // list, which ends with one more NUL.
        m_filter = filter;
        for (char& c : m_filter) {
            if (c == '|')
                c = '\0';
        }
        m_filter.push_back('\0');
        m_filter.push_back('\0');
    }
    if (defaultExtension)
        m_defaultExtension = defaultExtension;
    if (fileName)
        std::strncpy(m_file, fileName, sizeof(m_file) - 1);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof(m_file);
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_open)
        return IDCANCEL;
    return GetOpenFileName(&m_ofn) ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_file);
}

CString CFileDialog::GetFileName() const
{
    // nFileOffset, set by GetOpenFileName, is where the name starts after the folder; before a
    // successful DoModal it is 0, which gives the whole buffer.
    return CString(m_file + m_ofn.nFileOffset);
}
