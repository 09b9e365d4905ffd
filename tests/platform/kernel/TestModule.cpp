// A library for the module tests, loaded by its file name.

#include "platform/kernel/Module.h"

extern "C" __attribute__((visibility("default"))) int KernelTestAnswer()
{
    return 42;
}

// Writes the library's own file name, as a library finds it.
extern "C" __attribute__((visibility("default"))) DWORD KernelTestOwnFile(char* fileName, DWORD size)
{
    return GetModuleFileName(platform::ModuleHandleOfAddress(reinterpret_cast<const void*>(&KernelTestOwnFile)), fileName, size);
}
