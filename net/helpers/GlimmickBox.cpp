#include "net/helpers/GlimmickBox.h"

#include "platform/files/FileApi.h"
#include "platform/kernel/Module.h"

#include <cstdint>

namespace {

// The library's entry points: the box description in GBK, the owner as
// its 32-bit handle value.
using DoGlimmickFunction = int (*)(const char* spec, int width, int height, std::uint32_t owner);
using DoGlimmickWithCheckBoxFunction = int (*)(const char* spec, int a, int b, int c, int d, int e);

class LoadedLibrary {
public:
    explicit LoadedLibrary(const CString& path)
        : m_module(LoadLibrary(path.GetString()))
    {
    }
    ~LoadedLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    template <typename Function>
    Function Find(const char* name) const
    {
        return m_module ? reinterpret_cast<Function>(GetProcAddress(m_module, name)) : nullptr;
    }

private:
    HMODULE m_module;
};

// Loads the library for one box, calls the entry point with `arguments`
// and unloads it again; 0 when any step fails.
template <typename Function, typename... Arguments>
int CallGlimmick(const CString& folder, const char* entryPoint, const CString& spec, Arguments... arguments)
{
    CString path = folder + "Glimmick.dll";
    if (!PathFileExists(path.GetString()))
        return 0;
    LoadedLibrary library(path);
    Function function = library.Find<Function>(entryPoint);
    if (!function)
        return 0;
    // The library gets its own copy of the text, as it always did.
    CString copy = spec;
    return function(copy.GetString(), arguments...);
}

} // namespace

int ShowGlimmickBox(const CString& folder, const CString& spec, int width, int height, HWND owner)
{
    return CallGlimmick<DoGlimmickFunction>(folder, "DoGlimmick", spec, width, height, HandleValue(owner));
}

int ShowGlimmickBoxWithCheck(const CString& folder, const CString& spec, int a, int b, int c, int d, int e)
{
    return CallGlimmick<DoGlimmickWithCheckBoxFunction>(folder, "DoGlimmickWithCheckBox", spec, a, b, c, d, e);
}
