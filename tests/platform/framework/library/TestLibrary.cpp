// A library with an application object, as the panel libraries have: its
// start and end steps record what they find of the library's own module.

#include "platform/base/CString.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/framework/app/CWinApp.h"
#include "platform/framework/app/LibraryApplication.h"

#include <cstdio>
#include <cstdlib>

#define TEST_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CTestLibraryApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_startText.LoadString(1);
        return TRUE;
    }
    int ExitInstance() override
    {
        CString endText;
        endText.LoadString(2);
        if (const char* path = std::getenv("TEST_LIBRARY_END_FILE")) {
            if (FILE* file = std::fopen(path, "a")) {
                std::fprintf(file, "%s|%d\n", endText.GetString(), AfxGetApp() == this ? 1 : 0);
                std::fclose(file);
            }
        }
        return CWinApp::ExitInstance();
    }

    CString m_startText;
};

} // namespace

TRAVIK_LIBRARY_APPLICATION(CTestLibraryApp)

// The text the start step read from the library's strings; empty when the
// application was never started.
TEST_LIBRARY_EXPORT const char* TestLibraryStartText()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* app = static_cast<CTestLibraryApp*>(AfxGetApp());
    return app != nullptr ? app->m_startText.GetString() : "";
}

TEST_LIBRARY_EXPORT platform::resources::ModuleState* TestLibraryModuleState()
{
    return AfxGetStaticModuleState();
}
