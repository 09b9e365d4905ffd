// A program of the framework, as every deliverable program is: it prints
// the module folder its copy of the helpers finds.

#include "net/helpers/AppFolder.h"
#include "platform/framework/app/CWinApp.h"

#include <cstdio>

namespace {

class AppFolderApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::printf("%s\n", GetAppFolder().GetString());
        return FALSE;
    }
};

} // namespace

int main()
{
    static auto* app = new AppFolderApp;
    (void)app;
    return AfxWinMain();
}
