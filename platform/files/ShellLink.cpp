/*
 * Holds the parts of a shell link or Internet shortcut in memory and turns them into profile text.
 * Save refuses line breaks, fills an IniDocument and hands its serialised text to SaveDocument.
 * SaveDocument converts the UTF-16 path to a native one and replaces the file. ShellLink::Load
 * reads the same keys back and strips the quotes that Save added.
 */
#include "platform/files/ShellLink.h"

#include "platform/base/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/IniDocument.h"
#include "platform/files/PathMapping.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr const char* kLinkSection = "ShellLink";
constexpr const char* kUrlSection = "InternetShortcut";

bool HasLineBreak(const CString& text)
{
    return text.view().find_first_of("\r\n") != std::string_view::npos;
}

// Paired with Unquoted, which strips exactly this one outer pair, so blanks at either end survive
// a save and load.
std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

CString Unquoted(const std::optional<std::string>& value)
{
    if (!value)
        return CString();
    // A lone quote, or a value without quotes at both ends, is taken as it stands.
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
        return CString(value->substr(1, value->size() - 2));
    return CString(*value);
}

HRESULT SaveDocument(LPCWSTR path, const IniDocument& document)
{
    if (!path)
        return E_INVALIDARG;
    return ReplaceFileContents(NativePath(FromUtf16(path)), document.Serialize()) ? S_OK : E_FAIL;
}

} // namespace

HRESULT ShellLink::SetPath(LPCSTR target)
{
    if (!target)
        return E_INVALIDARG;
    m_target = target;
    return S_OK;
}

HRESULT ShellLink::SetArguments(LPCSTR arguments)
{
    if (!arguments)
        return E_INVALIDARG;
    m_arguments = arguments;
    return S_OK;
}

HRESULT IconLocation::Set(LPCSTR iconPath, int iconIndex)
{
    if (!iconPath)
        return E_INVALIDARG;
    path = iconPath;
    index = iconIndex;
    return S_OK;
}

HRESULT ShellLink::GetPath(LPSTR buffer, int size) const
{
    if (!buffer || size <= 0)
        return E_INVALIDARG;
    buffer[0] = '\0';
    if (m_target.IsEmpty())
        return E_FAIL;
    // For example, a 10-byte target and a size of 6 give a length of 5, cut back to 4 if offset 5
    // falls inside a double-byte character.
    int length = std::min(m_target.GetLength(), size - 1);
    while (length > 0 && !IsCharBoundary(m_target.view(), static_cast<size_t>(length)))
        --length;
    std::memcpy(buffer, m_target.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return S_OK;
}

HRESULT ShellLink::Save(LPCWSTR path, BOOL) const
{
    // All texts are checked before anything is written, so a refused save leaves any existing file
    // untouched.
    if (HasLineBreak(m_target) || HasLineBreak(m_arguments) || HasLineBreak(m_icon.path))
        return E_INVALIDARG;
    IniDocument document;
    document.SetValue(kLinkSection, "Target", Quoted(m_target));
    document.SetValue(kLinkSection, "Arguments", Quoted(m_arguments));
    document.SetValue(kLinkSection, "IconLocation", Quoted(m_icon.path));
    document.SetValue(kLinkSection, "IconIndex", std::to_string(m_icon.index));
    return SaveDocument(path, document);
}

HRESULT ShellLink::Load(LPCWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::string bytes;
    if (ReadWholeFile(NativePath(FromUtf16(path)), bytes) != ReadStatus::Ok)
        return E_FAIL;
    IniDocument document = IniDocument::Parse(bytes);
    // Only Target is required; a missing Arguments or IconLocation loads as empty, and a missing
    // or non-numeric IconIndex loads as 0.
    std::optional<std::string> target = document.Value(kLinkSection, "Target");
    if (!target)
        return E_FAIL;
    m_target = Unquoted(target);
    m_arguments = Unquoted(document.Value(kLinkSection, "Arguments"));
    m_icon.path = Unquoted(document.Value(kLinkSection, "IconLocation"));
    m_icon.index = std::atoi(document.Value(kLinkSection, "IconIndex").value_or("0").c_str());
    return S_OK;
}

HRESULT InternetShortcut::SetURL(LPCSTR url, DWORD)
{
    if (!url)
        return E_INVALIDARG;
    m_url = url;
    return S_OK;
}

HRESULT InternetShortcut::Save(LPCWSTR path, BOOL) const
{
    if (HasLineBreak(m_url) || HasLineBreak(m_icon.path))
        return E_INVALIDARG;
    IniDocument document;
    // Unlike the values in a .lnk file, the URL is written unquoted.
    document.SetValue(kUrlSection, "URL", m_url.str());
    // An index set together with an empty icon path is not saved.
    if (!m_icon.path.IsEmpty()) {
        document.SetValue(kUrlSection, "IconFile", m_icon.path.str());
        document.SetValue(kUrlSection, "IconIndex", std::to_string(m_icon.index));
    }
    return SaveDocument(path, document);
}

} // namespace platform
