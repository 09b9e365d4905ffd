#pragma once

// Where the services write down what they received: one text file per
// service in the journal folder, one line per request ("<name>.log"), so
// that a test or the demo in another process can read it back. Without a
// folder nothing is written. Thread-safe.

#include "platform/base/Lock.h"

#include <filesystem>
#include <string>

namespace outside {

class Journal {
public:
    explicit Journal(std::filesystem::path folder);

    // Appends `line` (a line feed inside it becomes a space) to "<name>.log".
    void Record(const std::string& name, const std::string& line);

private:
    std::filesystem::path m_folder;
    platform::Lock m_lock;
};

} // namespace outside
