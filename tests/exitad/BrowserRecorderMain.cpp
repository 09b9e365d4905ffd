// The default browser's stand-in: appends its arguments, one line per start,
// to the file TRAVIK_BROWSER_RECORD names.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("TRAVIK_BROWSER_RECORD");
    if (record == nullptr || *record == '\0')
        return 2;
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    std::FILE* file = std::fopen(record, "a");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
    return 0;
}
