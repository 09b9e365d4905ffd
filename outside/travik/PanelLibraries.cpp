/*
 * Loads the two panel libraries by file name from a given folder and resolves each export into the
 * matching field of an exports struct, keeping a library only when every export is found. Load
 * does the loading and freeing, ExportFinder resolves the names as one chained call, and the
 * EXPORT macro turns each field into a name and slot pair for that chain. ReadLayout copies two
 * int variables out of Ruvivoduvi.dll into the layout and frees that library again.
 */
#include "outside/travik/PanelLibraries.h"

#include "platform/kernel/Module.h"

#include <functional>

namespace {

// Finds exports one after another; the first one missing is remembered
// and the rest are not looked for.
struct ExportFinder {
    HMODULE module;
    std::string missing;

    // Each call returns the finder itself so lookups chain; once missing is set, later slots are
    // left untouched and keep their prior value.
    template <typename Function>
    ExportFinder& operator()(const char* name, Function& slot)
    {
        if (missing.empty()) {
            slot = reinterpret_cast<Function>(GetProcAddress(module, name));
            if (slot == nullptr)
                missing = name;
        }
        return *this;
    }
};

// Expands to a parenthesised argument list, so `find EXPORT(e, A)` reads as the call find("A",
// e.A), and a run of them is one chained expression.
#define EXPORT(exports, name) (#name, (exports).name)

// Loads `<folder><fileName>` and finds its exports; a library that lacks
// one is freed again.
std::string Load(const CString& folder, const char* fileName, HMODULE& module, const std::function<std::string(ExportFinder&)>& find)
{
    module = LoadLibrary(folder + fileName);
    if (module == nullptr)
        return std::string("library ") + fileName + " missing";
    ExportFinder finder { module, {} };
    // The lambda returns finder.missing: empty when every export was found, else the first absent
    // name, e.g. "library Wendlow.dll lacks SetWendlowMsg" when the second of eight is absent.
    const std::string missing = find(finder);
    if (!missing.empty()) {
        FreeLibrary(module);
        // Cleared so the Brannock() and Wendlow() accessors, which test the module handle, report
        // the library as unused.
        module = nullptr;
        return std::string("library ") + fileName + " lacks " + missing;
    }
    return std::string("library ") + fileName + " loaded";
}

} // namespace

std::string PanelLibraries::LoadBrannock(const CString& moduleFolder)
{
    BrannockExports& e = m_brannock;
    return Load(moduleFolder, "Brannock.dll", m_brannockModule, [&e](ExportFinder& find) {
        return find EXPORT(e, ShowBrannockWnd) EXPORT(e, SetBrannockWndPos) EXPORT(e, DestroyBrannockWnd)
            EXPORT(e, ReLoadBrannockItems) EXPORT(e, LoadAllBrannockItemsAndDoOther) EXPORT(e, DownloadSpecifiedTool)
            EXPORT(e, DownloadAndRunSpecifiedTool) EXPORT(e, CheckCommonToolsIsRunning) EXPORT(e, SetBrannockToMainWndAndMsg)
            EXPORT(e, DomodalToolUpgradeDlg) EXPORT(e, DownloadToolID) EXPORT(e, UploadToolID)
            EXPORT(e, GetUserInstallGamesFromPindrel) EXPORT(e, GetCurrentUserInfoForBrannock) EXPORT(e, GetToolStateForWendlow)
            EXPORT(e, SwitchSkinPaintForBrannock) EXPORT(e, DllPreTranslateMessageForBrannock).missing;
    });
}

std::string PanelLibraries::LoadWendlow(const CString& moduleFolder)
{
    WendlowExports& e = m_wendlow;
    return Load(moduleFolder, "Wendlow.dll", m_wendlowModule, [&e](ExportFinder& find) {
        return find EXPORT(e, ShowWendlow) EXPORT(e, SetWendlowMsg) EXPORT(e, SetWendlowWndPos)
            EXPORT(e, DllPreTranslateMessageForWendlow) EXPORT(e, NavigateToolIntroductionWeb) EXPORT(e, SwitchSkinPaintForWendlow)
            EXPORT(e, GetMoveWndObject) EXPORT(e, DestroyWendlow).missing;
    });
}

void PanelLibraries::ReadLayout(const CString& moduleFolder)
{
    HMODULE module = LoadLibrary(moduleFolder + "Ruvivoduvi.dll");
    if (module == nullptr)
        return;
    for (auto [name, value] : { std::pair { "g_iPindrelHeight", &m_layout.pindrelHeight },
             std::pair { "g_iCorvaleBottomHeight", &m_layout.bottomHeight } }) {
        // A name the library does not export leaves that field as it was, 0 on a fresh object; the
        // module is freed once both ints are copied.
        if (const auto* data = reinterpret_cast<const int*>(GetProcAddress(module, name)))
            *value = *data;
    }
    FreeLibrary(module);
}
