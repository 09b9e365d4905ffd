// Reads any bytes as a text file in every way the reader sniffs them. The
// file lives in memory (memfd) and is reached by its /proc path, so a run
// leaves nothing in the file system, however it ends.
#include "platform/files/PathMapping.h"
#include "xml/XmlDoc.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int file = memfd_create("fuzz_xml_read_file", MFD_CLOEXEC);
    static const CString path = platform::SystemPath("/proc/self/fd/" + std::to_string(file));
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    CXmlDoc doc;
    (void)doc.LoadFile(path.GetString());
    return 0;
}
