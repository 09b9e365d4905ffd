#pragma once

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. Paths come in both forms:
// native (UTF-8, "/") for checking with POSIX calls, and system (GBK, "\")
// as the system's code builds them.

#include <string>
#include <string_view>

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's native path, without a trailing "/".
    const std::string& Root() const { return m_root; }
    // Native path of `relative` ("/" separated UTF-8) inside the folder.
    std::string Native(std::string_view relative = {}) const;
    // The same path as the system writes it: GBK with "\".
    std::string System(std::string_view relative = {}) const;

    void WriteFile(std::string_view relative, std::string_view bytes) const;
    std::string ReadFile(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

private:
    std::string m_root;
};

} // namespace testsupport
