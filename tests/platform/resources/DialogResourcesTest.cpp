// Dialogs made by id from the templates that the build compiled into this
// program's table (dialogs.manifest) and into a second module's.

#include "platform/base/CodePage.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/resources/Resources.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowHooks.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// posix_spawn below passes this environment to the resource compiler.
extern char** environ;

// Both functions live in the second module. PanelCreateDialog looks templates up in that module's
// table.
extern "C" HWND PanelCreateDialog(UINT id);
extern "C" platform::resources::ModuleState* PanelModuleState();

namespace {

// The controls that the templates name but this suite does not exercise
// get a plain stand-in when the window system has none of its own.
void EnsureClass(const char* name)
{
    platform::window::EnsureSystemClasses();
    WNDCLASS info {};
    if (GetClassInfo(nullptr, name, &info))
        return;
    info.lpfnWndProc = DefWindowProc;
    info.lpszClassName = name;
    RegisterClass(&info);
}

class DialogResources : public testing::Test {
protected:
    void SetUp() override
    {
        // These are the three classes that the templates name.
        for (const char* name : { "SysTreeView32", "msctls_progress32", "Edit" })
            EnsureClass(name);
    }
};

HWND Make(UINT id, HWND parent = nullptr)
{
    // A null instance means the current module state's table: the program's, unless the thread
    // inherited another module's state.
    return CreateDialogParam(nullptr, MAKEINTRESOURCE(id), parent, nullptr, 0);
}

RECT PlaceInDialog(HWND dialog, int id)
{
    RECT rect {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // Two points, the rectangle's corners, are mapped from screen coordinates into the dialog's
    // client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    // Window texts are GBK, so they are converted to UTF-8 to compare with the literals here.
    return platform::GbkToUtf8(text);
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
}

TEST_F(DialogResources, PopupWithCaptionAndFontHasTheTemplateSizeAndCaption)
{
    HWND dialog = Make(12001);
    ASSERT_NE(dialog, nullptr);
    // WS_VISIBLE is masked out so that only the template's own style bits are compared.
    EXPECT_EQ(StyleOf(dialog) & ~WS_VISIBLE, 0x80C800C0u);
    EXPECT_EQ(TextOf(dialog), "工具升级");
    RECT client {};
    GetClientRect(dialog, &client);
    // "宋体" 9 gives 6 x 12 base units: 1.5 pixels per dialog unit, halves
    // rounded up.
    EXPECT_EQ(client.right, 332);
    EXPECT_EQ(client.bottom, 347);
    RECT tree = PlaceInDialog(dialog, 12007);
    EXPECT_EQ(tree.left, 12);
    EXPECT_EQ(tree.top, 33);
    EXPECT_EQ(tree.right, 12 + 308);
    EXPECT_EQ(tree.bottom, 33 + 270);
    // Only the low word, which holds the class's own style bits, is compared.
    EXPECT_EQ(StyleOf(GetDlgItem(dialog, 12007)) & 0xFFFF, 0x0120u);
    EXPECT_NE(SendMessage(GetDlgItem(dialog, 12008), WM_GETFONT, 0, 0), 0);
    // The low word of DM_GETDEFID is the id of the default push button.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0))), 12006);
    DestroyWindow(dialog);
}

TEST_F(DialogResources, ItemsGetTheirKindsClassesStylesAndTexts)
{
    HWND dialog = Make(12031);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* name;
        int id;
        const char* className;
        DWORD style;
        const char* text;
        RECT place;
    } const cases[] = {
        { "first radio", 12015, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "线路一",
            { 21, 15, 111, 30 } },
        { "next radio", 12016, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, "线路二",
            { 21, 33, 111, 48 } },
        { "check box", 12018, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "下次不再提示",
            { 21, 69, 141, 84 } },
        { "default button", IDOK, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "确定",
            { 9, 90, 81, 111 } },
        { "push button", IDCANCEL, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "取消",
            { 90, 90, 162, 111 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = GetDlgItem(dialog, c.id);
        ASSERT_NE(control, nullptr);
        char className[64] = {};
        GetClassName(control, className, sizeof className);
        // Class names are compared without regard to case.
        EXPECT_STRCASEEQ(className, c.className);
        EXPECT_EQ(StyleOf(control), c.style);
        EXPECT_EQ(TextOf(control), c.text);
        RECT place = PlaceInDialog(dialog, c.id);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        EXPECT_EQ(place.right, c.place.right);
        EXPECT_EQ(place.bottom, c.place.bottom);
    }
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0))), IDOK);
    DestroyWindow(dialog);
}

TEST_F(DialogResources, RadiosFormOneGroupUpToTheNextGroupStyle)
{
    HWND dialog = Make(12031);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetDlgItem(dialog, 12015);
    HWND second = GetDlgItem(dialog, 12016);
    HWND third = GetDlgItem(dialog, 12017);
    // Moving forward from the first radio gives the second, and moving forward from the third
    // wraps to the first. Moving back from the first reaches the third. So the group holds the
    // three radios and stops before the WS_GROUP check box.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, first, FALSE), second);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, third, FALSE), first);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, first, TRUE), third);
    DestroyWindow(dialog);
}

TEST_F(DialogResources, HiddenProgressBarInAChildDialog)
{
    HWND parent = Make(12001);
    ASSERT_NE(parent, nullptr);
    // A template created with a parent becomes that window's child.
    HWND dialog = Make(12032, parent);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetParent(dialog), parent);
    HWND progress = GetDlgItem(dialog, 12022);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(StyleOf(progress) & WS_VISIBLE);
    EXPECT_TRUE(StyleOf(progress) & WS_BORDER);
    RECT place = PlaceInDialog(dialog, 12022);
    EXPECT_EQ(place.left, 20);
    EXPECT_EQ(place.top, 74);
    EXPECT_EQ(place.right, 140);
    EXPECT_EQ(place.bottom, 95);
    // Item 12008 of the child template is owner-drawn and has no tab stop.
    DWORD ownerDraw = StyleOf(GetDlgItem(dialog, 12008));
    EXPECT_EQ(ownerDraw & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_FALSE(ownerDraw & WS_TABSTOP);
    // Destroying the parent also destroys the child dialog.
    DestroyWindow(parent);
}

TEST_F(DialogResources, AboutBoxWithIconStaticsAndEdit)
{
    HWND dialog = Make(100);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE)) & WS_EX_APPWINDOW, WS_EX_APPWINDOW);
    // The five children are taken in creation order. The first, an icon static with id -1, has no
    // id to look it up by.
    std::vector<HWND> controls = platform::window::ChildrenInCreationOrder(dialog);
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(GetDlgCtrlID(controls[0]), -1);
    EXPECT_EQ(StyleOf(controls[0]) & SS_TYPEMASK, SS_ICON);
    // An icon named by number carries "#" and the number as its text.
    EXPECT_EQ(TextOf(controls[0]), "#128");
    EXPECT_EQ(StyleOf(controls[1]) & (SS_NOTIFY | WS_GROUP), SS_NOTIFY | WS_GROUP);
    HWND edit = GetDlgItem(dialog, 1005);
    // Only the low word, the edit's own style bits, is compared.
    EXPECT_EQ(StyleOf(edit) & 0xFFFF, 0x0880u);
    EXPECT_TRUE(StyleOf(edit) & WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(edit, GWL_EXSTYLE)), WS_EX_CLIENTEDGE);
    RECT ok = PlaceInDialog(dialog, IDOK);
    EXPECT_EQ(ok.left, 267);
    EXPECT_EQ(ok.top, 11);
    DestroyWindow(dialog);
}

TEST_F(DialogResources, EachModuleFindsItsOwnTemplateOfTheSameId)
{
    HWND own = Make(12001);
    HWND panel = PanelCreateDialog(12001);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextOf(own), "工具升级");
    EXPECT_EQ(TextOf(panel), "面板");
    // Item 7 exists only in the panel's template.
    EXPECT_NE(GetDlgItem(panel, 7), nullptr);
    // The panel's handle finds the panel's template from anywhere.
    HWND byHandle = CreateDialogParam(PanelModuleState()->instance, MAKEINTRESOURCE(12001), nullptr, nullptr, 0);
    ASSERT_NE(byHandle, nullptr);
    EXPECT_EQ(TextOf(byHandle), "面板");
    // A template only the program has is not the panel's.
    EXPECT_EQ(PanelCreateDialog(12031), nullptr);
    for (HWND dialog : { own, panel, byHandle })
        DestroyWindow(dialog);
}

TEST_F(DialogResources, AWorkerThatInheritsAModuleStateFindsThatModulesTemplates)
{
    std::string caption;
    std::thread worker([&caption, state = PanelModuleState()] {
        // The state is inherited before Make, so the null instance resolves to the panel's table.
        platform::resources::InheritModuleState(state);
        HWND dialog = Make(12001);
        // "no dialog" makes a failed creation show up in the caption comparison.
        caption = dialog ? TextOf(dialog) : "no dialog";
        DestroyWindow(dialog);
    });
    worker.join();
    EXPECT_EQ(caption, "面板");
}

TEST_F(DialogResources, UnknownIdsAndHandlesFindNothing)
{
    EXPECT_EQ(Make(4242), nullptr);
    // A handle that no module has finds no template, even for an id that exists.
    EXPECT_EQ(CreateDialogParam(HandleFromValue<HINSTANCE>(0x3FFFF), MAKEINTRESOURCE(12001), nullptr, nullptr, 0), nullptr);
    // DialogBoxParam reports failure as -1, not as a null handle.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(4242), nullptr, nullptr, 0), -1);
}

// The compiler run as the build runs it, on a manifest whose template is bad.
TEST(ResourceCompiler, ABadTemplateFailsTheBuildNamingFileAndLine)
{
    testsupport::TempFolder scratch;
    std::filesystem::path folder = scratch.Root();
    std::ofstream(folder / "bad.dlg") << "DIALOGEX 0, 0, 10, 10\nBEGIN\n    PUSHBUTTON \"x\", 1, 0, 0, 10\nEND\n";
    std::ofstream(folder / "module.manifest") << "# bad\nDIALOG 5 bad.dlg\n";
    std::string manifest = (folder / "module.manifest").string();
    std::string output = (folder / "out.cpp").string();
    std::string depfile = (folder / "out.d").string();
    std::string errors = (folder / "errors.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The compiler's stderr goes into the errors file, which the test reads afterwards.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = RESOURCE_COMPILER;
    std::string module = "bad";
    // The compiler takes the module name, the manifest, the output file and the dependency file.
    char* argv[] = { program.data(), module.data(), manifest.data(), output.data(), depfile.data(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream log(errors);
    std::string message((std::istreambuf_iterator<char>(log)), {});
    // A bad template makes the compiler exit with 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(message.find((folder / "bad.dlg").string() + ":3: PUSHBUTTON: expected a comma"), std::string::npos) << message;
    // A failed build leaves no generated source behind.
    EXPECT_FALSE(std::filesystem::exists(output));
    std::filesystem::remove_all(folder);
}

} // namespace
