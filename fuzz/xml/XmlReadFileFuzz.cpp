// Reads any bytes as a text file in every way the reader sniffs them.
#include "platform/files/PathMapping.h"
#include "xml/XmlDoc.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_xml_read_file." + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CXmlDoc doc;
    (void)doc.LoadFile(platform::SystemPath(path));
    return 0;
}
