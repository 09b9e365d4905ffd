/*
 * Appends each service's request lines to "<name>.log" in a folder created at construction.
 */
#include "outside/services/Journal.h"

#include <algorithm>
#include <fstream>

namespace outside {

Journal::Journal(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    if (!m_folder.empty())
        std::filesystem::create_directories(m_folder);
}

void Journal::Record(const std::string& name, const std::string& line)
{
    if (m_folder.empty())
        return;
    std::string flat = line;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    // Held around the open and the write so that lines from concurrent connection threads stay
    // whole.
    platform::LockGuard guard(m_lock);
    std::ofstream(m_folder / (name + ".log"), std::ios::app) << flat << '\n';
}

} // namespace outside
