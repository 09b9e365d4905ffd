/*
 * CStdioFile reads through a buffer: m_buffer holds bytes read ahead and m_next marks the first
 * unread one. Fill discards what was consumed and appends a block, and ReadString cuts lines from
 * the buffer. Open and the destructor both call Close first, which releases the handle and resets
 * the buffer state.
 */
#include "platform/files/StdioFile.h"

#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"

namespace {

constexpr DWORD kReadBlock = 16 * 1024;

} // namespace

CStdioFile::~CStdioFile()
{
    Close();
}

BOOL CStdioFile::Open(LPCSTR path, UINT flags)
{
    Close();
    const bool write = (flags & modeWrite) != 0;
    // Write mode always creates the file or empties an existing one, whether or not modeCreate is
    // given.
    HANDLE file = write ? CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr)
                        : CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    m_file = file;
    m_text = (flags & typeText) != 0;
    return TRUE;
}

bool CStdioFile::Fill()
{
    if (m_atEnd || !m_file)
        return false;
    m_buffer.erase(0, m_next);
    m_next = 0;
    const size_t had = m_buffer.size();
    m_buffer.resize(had + kReadBlock);
    DWORD read = 0;
    // A failed read and a zero-byte read alike end the file, and later Fill calls return false at
    // once.
    if (!ReadFile(m_file, m_buffer.data() + had, kReadBlock, &read, nullptr) || read == 0) {
        m_buffer.resize(had);
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(had + read);
    return true;
}

BOOL CStdioFile::ReadString(CString& line)
{
    if (!m_file)
        return FALSE;
    size_t end = m_buffer.find('\n', m_next);
    while (end == std::string::npos) {
        const size_t searched = m_buffer.size() - m_next;
        if (!Fill())
            break;
        // Only the newly read bytes are searched: with 5 unread bytes kept, m_next is 0 after Fill
        // and the search starts at 5.
        end = m_buffer.find('\n', m_next + searched);
    }
    if (end == std::string::npos && m_next >= m_buffer.size())
        return FALSE;
    const size_t stop = end == std::string::npos ? m_buffer.size() : end;
    size_t length = stop - m_next;
    // A CR is dropped only before a found LF; an unterminated last line keeps it.
    if (end != std::string::npos && length > 0 && m_buffer[stop - 1] == '\r')
        --length;
    line = CString(m_buffer.substr(m_next, length));
    m_next = end == std::string::npos ? m_buffer.size() : end + 1;
    return TRUE;
}

BOOL CStdioFile::WriteString(LPCSTR text)
{
    if (!m_file || !text)
        return FALSE;
    std::string bytes;
    for (const char* at = text; *at; ++at) {
        if (m_text && *at == '\n')
            bytes.push_back('\r');
        bytes.push_back(*at);
    }
    DWORD written = 0;
    // A short write counts as failure.
    return WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

void CStdioFile::Close()
{
    if (m_file) {
        CloseHandle(m_file);
        m_file = nullptr;
    }
    m_buffer.clear();
    m_next = 0;
    m_atEnd = false;
}
