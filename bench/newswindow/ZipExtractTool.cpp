// `bench_zip_extract_tool <archive> <folder>`: the information window's
// extraction as a program of its own, so that the benchmark starts it
// exactly as it starts Info-ZIP's unzip.

#include "newswindow/ZipExtractor.h"
#include "platform/files/PathMapping.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    return ExtractZipToFolder(platform::SystemPath(argv[1]), platform::SystemPath(argv[2])) ? 0 : 1;
}
