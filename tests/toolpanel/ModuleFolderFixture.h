#pragma once

// A module folder in a fresh temporary folder whose name holds Chinese
// text, with helpers that write and read its files in GBK from UTF-8
// masters. Paths given to the helpers are relative, with "/".

#include "platform/base/CString.h"
#include "tests/support/files/TempFolder.h"

#include <string>

namespace toolpanel::testing {

class ModuleFolderFixture {
public:
    ModuleFolderFixture();
    ModuleFolderFixture(const ModuleFolderFixture&) = delete;
    ModuleFolderFixture& operator=(const ModuleFolderFixture&) = delete;

    // The module folder as the system sees it: GBK, "\" separators, a
    // trailing "\".
    const CString& Folder() const { return m_folder; }
    std::string Native(const std::string& relative) const;

    // Writes `utf8Text` converted to GBK, creating the folders.
    void WriteGbk(const std::string& relative, const std::string& utf8Text) const;
    void WriteBytes(const std::string& relative, const std::string& bytes) const;
    std::string ReadBytes(const std::string& relative) const;
    std::string ReadUtf8(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    // An entry file "Tamlor.txt" with `utf8Keys` ("key=value" lines) in
    // section ToolInfo, and the icon file it names when `icon` is not empty.
    void WriteEntry(int toolId, const std::string& utf8Keys, const std::string& icon = "") const;

private:
    testsupport::TempFolder m_scratch;
    std::string m_native;
    CString m_folder;
};

// The system's GBK form of a UTF-8 literal.
CString Gbk(const std::string& utf8);

} // namespace toolpanel::testing
