// A small installer for the tool work's tests: the program unpacks the
// files appended to its own file into the folder it was started in (the
// package's folder) and notes each in "install.log" there.
//
// Appended block, read from the end: the files one after the other, then
// for each file its name, then per file the name length (4 bytes) and the
// data length (8 bytes) in file order, then the file count (4 bytes) and
// the mark "TVKPKG01". Names are relative, "/" separated.

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char kMark[] = "TVKPKG01";
constexpr size_t kMarkSize = 8;

template <typename Number>
Number ReadNumber(const std::string& bytes, size_t at)
{
    Number value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

} // namespace

int main()
{
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
    if (bytes.size() < kMarkSize + 4 || bytes.compare(bytes.size() - kMarkSize, kMarkSize, kMark) != 0)
        return 2;
    size_t end = bytes.size() - kMarkSize - 4;
    const auto count = ReadNumber<std::uint32_t>(bytes, end);
    const size_t table = end - count * 12;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> sizes;
    std::uint64_t names = 0;
    std::uint64_t data = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        sizes.emplace_back(ReadNumber<std::uint32_t>(bytes, table + i * 12), ReadNumber<std::uint64_t>(bytes, table + i * 12 + 4));
        names += sizes.back().first;
        data += sizes.back().second;
    }
    size_t name = table - names;
    size_t file = name - data;
    std::ofstream log("install.log", std::ios::app);
    for (const auto& [nameSize, dataSize] : sizes) {
        const std::filesystem::path target = bytes.substr(name, nameSize);
        if (target.has_parent_path())
            std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes.substr(file, dataSize);
        chmod(target.c_str(), 0755);
        log << "installed " << target.string() << "\n";
        name += nameSize;
        file += dataSize;
    }
    return 0;
}
