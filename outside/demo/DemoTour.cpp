// The demo's tour of a running box on the headless display: it acts as the
// user through the host's window channel (remote automation), one step
// after another, and writes a picture of what the user sees after each
// step, "<nn>-<step>.png", into the pictures folder. At the end it asks the
// host to exit, as the updater would, and waits for it.
//
//   DemoTour --box <module folder> --pictures <folder> --host <process id>
//            --local-program <program the user adds from the disk>
//
// The tour installs the catalogue's slow tool (the download line dialog
// first, then its progress, a stop and the resumed download), runs it and
// closes its window, removes it through its menu and adds a program from
// the disk through the list menu's file dialog; then a tool whose first
// download line fails, a tool the browser panel's page recommends, the
// archive tool with its unpacker and uninstaller, and the flash game.
//
// The named objects are the environment's (TRAVIK_KERNEL_OBJECTS), as for
// the box's own programs. Exit code 0 when every step was seen through.

#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "platform/framework/core/CRect.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "platform/window/core/WindowMessages.h"
#include "outside/travik/TravikControls.h"
#include "platform/window/dialogs/Dialog.h"
#include "tests/support/process/Waiting.h"
#include "toolpanel/ToolRegistry.h"
#include "toolpanel/grid/GridLayout.h"
#include "updater/HostProcess.h"
#include "updater/UpdaterControls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::window::automation::remote::Session;
using platform::window::automation::remote::WindowFacts;
using testsupport::ProcessEnded;
using testsupport::WaitUntil;

struct Options {
    fs::path box;
    fs::path pictures;
    pid_t host = 0;
    fs::path localProgram;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--box")
            options.box = argv[i + 1];
        else if (name == "--pictures")
            options.pictures = argv[i + 1];
        else if (name == "--host")
            options.host = static_cast<pid_t>(std::atoi(argv[i + 1]));
        else if (name == "--local-program")
            options.localProgram = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && !options.box.empty() && !options.pictures.empty() && options.host > 0
        && !options.localProgram.empty();
}

// The demo catalogue's tools as the box lists them, and the one whose
// package is served slowly enough to watch.
constexpr int kListedTools = 10;
constexpr int kSlowTool = 14;
constexpr int kBrokenLineTool = 13;
constexpr int kArchiveTool = 15;
constexpr int kFlashGame = 17;
constexpr int kFlashGameFlag = 0x40;
// Only on the server; the box's tools page recommends it.
constexpr int kRecommendedTool = 21;
constexpr std::uintmax_t kWatchedBytes = 2 * 1024 * 1024;
// The tool panel's grid, its cells and the icon in each.
constexpr int kGridId = 10000;
// The browser panel's browser control.
constexpr int kBrowserId = 23000;
constexpr int kCellWidth = 66;
constexpr int kCellHeight = 82;
constexpr int kIconMiddle = 3 + 30;
// The download line dialog's first line, the tool program's close button
// and the class of popup menus.
constexpr int kFirstLineRadio = 12015;
constexpr int kToolCloseButton = 1;
constexpr char kMenuClass[] = "#32768";

class Tour {
public:
    explicit Tour(Options options)
        : m_options(std::move(options))
    {
    }

    int Run()
    {
        Step("box", "the host's window with its panels and the box's tools page",
            [&] { return HostShown() && PageShows("游戏工具推荐") && Settled(); });
        if (fs::exists(m_options.box / "Brannock.dll"))
            ToolPanelSteps();
        else
            std::cout << "tour: no Brannock.dll in the box; the tool panel's steps are left out\n";
        if (fs::exists(m_options.box / "Updater.exe"))
            UpdateSteps();
        Step("exit", "the host asked to exit", [&] { return AskHostToExit(); }, false);
        std::cout << "tour: " << m_passed << " of " << m_steps << " steps seen through\n";
        return m_passed == m_steps ? 0 : 1;
    }

private:
    void ToolPanelSteps()
    {
        const ToolFiles tool = FilesOf(kSlowTool);
        Step("list", "the user's tools, loaded in the user's order",
            [&] { return LogHas("brannock 2 ", true) && GridShown() && Settled(); });
        Step("download-line", "the download line dialog, asked before the first download",
            [&] { return ClickIcon(IndexOf(kSlowTool)) && LineDialog() && Settled(); });
        Step("downloading", "the slow tool downloading, with its progress on the icon",
            [&] { return AnswerLineDialog() && PartialReaches(tool, kWatchedBytes); });
        Step("stopped", "the download stopped by a click on the icon",
            [&] { return ClickIcon(IndexOf(kSlowTool)) && PartialRests(tool) && Settled(); });
        Step("installed", "the download resumed by another click, the installer run: the tool is installed",
            [&] { return ClickIcon(IndexOf(kSlowTool)) && Installed(tool) && Settled(); });
        std::optional<WindowFacts> window;
        m_pictureOf = [&] { return window; };
        Step("running", "the tool started by a click on its icon: its window",
            [&] { return ClickIcon(IndexOf(kSlowTool)) && (window = ToolWindow(tool.name)) && Settled(); });
        m_pictureOf = nullptr;
        Step("ended", "the tool's window closed: the tool has ended",
            [&] { return window && CloseTool(*window) && Settled(); });
        Step("menu", "the tool's menu, on a right click",
            [&] { return m_session.RightClick(m_options.host, IconCentre(IndexOf(kSlowTool))) && MenuShown() && Settled(); });
        Step("removed", "删除工具 chosen and confirmed: the tool and its files are gone",
            [&] { return ChooseFirstMenuItem() && Removed(tool) && Settled(); });
        Step("local-menu", "the list's menu, on a right click below the tools",
            [&] { return m_session.RightClick(m_options.host, IconCentre(kListedTools)) && MenuShown() && Settled(); });
        Step("local-added", "添加工具 chosen and a program picked in the file dialog: it joins the list",
            [&] { return AddLocalProgram() && Settled(); });
        const ToolFiles broken = FilesOf(kBrokenLineTool);
        Step("second-line", "a tool whose first download line fails, installed over the next line",
            [&] { return ClickIcon(IndexOf(kBrokenLineTool)) && Installed(broken) && Settled(); });
        m_pictureOf = [&] { return window; };
        Step("recommended", "a tool the box's page recommends, fetched from the services, installed and run: its window",
            [&] {
                return ClickPageLink("install-" + std::to_string(kRecommendedTool)) && (window = RecommendedToolWindow())
                    && Settled();
            });
        m_pictureOf = nullptr;
        Step("recommended-listed", "its window closed: the recommended tool leads the list",
            [&] { return window && CloseTool(*window) && Settled(); });
        ArchiveToolSteps();
        const ToolFiles flash = FilesOf(kFlashGame);
        m_pictureOf = [&] { return window; };
        Step("flash-game", "a flash game installed with its player and opened: the player's frame",
            [&] {
                return ClickIcon(IndexOf(kFlashGame)) && Installed(flash) && ClickIcon(IndexOf(kFlashGame))
                    && (window = ToolWindow(flash.name)) && Settled();
            });
        m_pictureOf = nullptr;
        Step("flash-closed", "the player's frame closed", [&] { return window && CloseTool(*window); }, false);
    }

    // The archive tool: its package brings an unpacker, which installs the
    // tool on its first open and records where; its uninstaller removes it.
    void ArchiveToolSteps()
    {
        const ToolFiles tool = FilesOf(kArchiveTool);
        const fs::path unpacker = tool.package.parent_path() / "Setup.exe";
        auto installedProgram = [&] {
            const CString folder = toolpanel::ReadToolRegistryValue(EntryText(kArchiveTool, "UninstallKey").c_str());
            return folder.IsEmpty() ? fs::path() : fs::path(platform::NativePath(folder.view())) / tool.program.filename();
        };
        fs::path program;
        Step("archive-package", "an archive tool's package installed: it brings the tool's unpacker",
            [&] { return ClickIcon(IndexOf(kArchiveTool)) && Installed({ tool.name, tool.package, unpacker, tool.entry }) && Settled(); });
        Step("archive-unpacked", "opened once, its unpacker installs the tool outside the tool tree and records the folder",
            [&] {
                return ClickIcon(IndexOf(kArchiveTool)) && WaitUntil([&] {
                    program = installedProgram();
                    return !program.empty() && fs::exists(program);
                }) && Settled();
            });
        Step("archive-menu", "its menu offers 卸载工具, its own uninstaller",
            [&] { return m_session.RightClick(m_options.host, IconCentre(IndexOf(kArchiveTool))) && MenuShown() && Settled(); });
        Step("archive-uninstalled", "卸载工具 chosen and confirmed: the uninstaller removed the tool and its record",
            [&] {
                return ChooseFirstMenuItem() && WaitUntil([&] { return !fs::exists(program.parent_path()) && installedProgram().empty(); })
                    && Settled();
            });
    }

    // The update the host offers at its start, taken as a user takes it.
    void UpdateSteps()
    {
        std::optional<WindowFacts> updater;
        Step("update-offered", "the host shows that an update is available: its 升级 button",
            [&] { return LogHas("update check 1", false) && HostControlShown(IDC_TRAVIK_UPDATE) && Settled(); });
        m_pictureOf = [&] { return updater; };
        Step("updater", "the button's click starts Updater, which tells what is new",
            [&] { return ClickHostControl(IDC_TRAVIK_UPDATE) && (updater = UpdaterWindow()) && Settled(); });
        Step("updated", "升级 downloads the new modules; 完成 will start the box again",
            [&] {
                return updater && ClickIn(*updater, IDC_UPGRADE)
                    && WaitUntil([&] {
                           const auto finish = m_session.FindControl(updater->window, IDC_FINISH);
                           return finish && finish->visible;
                       })
                    && Settled();
            });
        m_pictureOf = nullptr;
        Step("restarted", "完成 ends the host, replaces the modules and starts the host again, which finds them current",
            [&] {
                const pid_t before = m_options.host;
                const std::optional<pid_t> updaterProcess = updater ? m_session.ProcessOf(updater->window) : std::nullopt;
                return updaterProcess && ClickIn(*updater, IDC_FINISH)
                    && WaitUntil([&] { return ProcessEnded(before) && ProcessEnded(*updaterProcess); })
                    && LogHas("update check 0", false) && FollowRestartedHost(before) && HostShown() && Settled();
            });
    }

    bool HostControlShown(int id)
    {
        return WaitUntil([&] {
            const auto main = MainWindow();
            const auto control = main ? m_session.FindControl(main->window, id) : std::nullopt;
            return control && control->visible;
        });
    }

    bool ClickHostControl(int id)
    {
        const auto main = MainWindow();
        return main && ClickIn(*main, id);
    }

    bool ClickIn(const WindowFacts& window, int id)
    {
        const auto control = m_session.FindControl(window.window, id);
        return control && m_session.ClickControl(control->window);
    }

    // Updater's window, in a process of its own.
    std::optional<WindowFacts> UpdaterWindow()
    {
        std::optional<WindowFacts> found;
        WaitUntil([&] {
            for (const pid_t process : m_session.Processes()) {
                if (process == m_options.host)
                    continue;
                if (const auto window = m_session.FindTopLevel(process, "", platform::Utf8ToGbk("升级提示"));
                    window && window->visible)
                    found = window;
            }
            return found.has_value();
        });
        return found;
    }

    // The host that Updater started: the process other than `before` with
    // the host's window.
    bool FollowRestartedHost(pid_t before)
    {
        return WaitUntil([&] {
            for (const pid_t process : m_session.Processes()) {
                const auto windows = process == before ? std::vector<WindowFacts> {} : m_session.TopLevelWindows(process);
                if (std::any_of(windows.begin(), windows.end(),
                        [](const WindowFacts& facts) { return facts.text.rfind("Travik", 0) == 0; })) {
                    m_options.host = process;
                    return true;
                }
            }
            return false;
        });
    }

    struct ToolFiles {
        std::string name; // GBK
        fs::path package;
        fs::path program;
        fs::path entry;
    };

    fs::path EntryFolder(int id) const { return m_options.box / "traviktools" / "nimbetskin" / std::to_string(id); }

    // A key of the tool's entry in the box (GBK).
    std::string EntryText(int id, const char* key) const
    {
        char value[1024] = {};
        GetPrivateProfileString("ToolInfo", key, "", value, sizeof value,
            platform::SystemPath((EntryFolder(id) / "Tamlor.txt").string()));
        return value;
    }

    // A catalogue tool's files, from its entry in the box: a flash game's
    // program is the flash player, with its package beside it; an archive
    // tool's program file is named after "&|".
    ToolFiles FilesOf(int id) const
    {
        auto path = [&](const char* key) {
            std::string native = EntryText(id, key);
            std::replace(native.begin(), native.end(), '\\', '/');
            native.erase(0, native.find_first_not_of("&|"));
            return native;
        };
        if (std::atoi(EntryText(id, "Flag").c_str()) & kFlashGameFlag) {
            const fs::path player = m_options.box / "traviktools" / "FlashGame";
            return { EntryText(id, "ToolName"), player / "Flennik_p.dat", player / "Flennik.exe", EntryFolder(id) };
        }
        return { EntryText(id, "ToolName"), m_options.box / path("DownloadFileDir") / (std::to_string(id) + "_p.dat"),
            m_options.box / path("FileName"), EntryFolder(id) };
    }

    // The tool's place in the grid, as the panel last saved the user's list
    // ("<name>|<id>:<position>|...").
    int IndexOf(int id) const
    {
        std::ifstream in(m_options.box / "traviktools" / "users" / "demo", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string spec = "|" + std::to_string(id) + ":";
        const std::size_t at = text.find(spec);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + spec.size());
    }

    std::optional<WindowFacts> Browser() const
    {
        const auto panel = m_session.FindTopLevel(m_options.host, "", "Wendlow");
        return panel ? m_session.FindControl(panel->window, kBrowserId) : std::nullopt;
    }

    // A click on the link with that id in the browser panel's page.
    bool ClickPageLink(const std::string& id)
    {
        const auto browser = Browser();
        const auto link = browser ? m_session.PageElement(browser->window, id) : std::nullopt;
        return link && m_session.Click(m_options.host, POINT { (link->left + link->right) / 2, (link->top + link->bottom) / 2 });
    }

    // Its entry comes from the services first; then the tool runs.
    std::optional<WindowFacts> RecommendedToolWindow()
    {
        const fs::path entry = m_options.box / "traviktools" / "nimbetskin" / std::to_string(kRecommendedTool) / "Tamlor.txt";
        if (!WaitUntil([&] { return fs::exists(entry); }))
            return std::nullopt;
        const ToolFiles tool = FilesOf(kRecommendedTool);
        return Installed(tool) ? ToolWindow(tool.name) : std::nullopt;
    }

    std::optional<WindowFacts> MainWindow() const
    {
        for (const WindowFacts& facts : m_session.TopLevelWindows(m_options.host)) {
            if (facts.visible && facts.text.rfind("Travik", 0) == 0)
                return facts;
        }
        return std::nullopt;
    }

    std::optional<WindowFacts> Grid() const
    {
        const auto main = MainWindow();
        return main ? m_session.FindControl(main->window, kGridId) : std::nullopt;
    }

    bool GridShown()
    {
        return WaitUntil([&] { return Grid().has_value(); });
    }

    // The middle of the icon of the grid's item `index`, on the screen.
    POINT IconCentre(int index) const
    {
        const auto grid = Grid();
        if (!grid)
            return {};
        toolpanel::grid::GridLayout layout;
        layout.cellWidth = kCellWidth;
        layout.cellHeight = kCellHeight;
        layout.clientWidth = grid->rect.right - grid->rect.left;
        layout.count = index + 1;
        const CRect cell = layout.RectOf(index);
        return { grid->rect.left + cell.left + kIconMiddle, grid->rect.top + cell.top + kIconMiddle };
    }

    bool ClickIcon(int index)
    {
        return GridShown() && m_session.Click(m_options.host, IconCentre(index));
    }

    // The download line dialog: the host's window with the first line's radio.
    std::optional<WindowFacts> LineDialogWindow() const
    {
        for (const WindowFacts& facts : m_session.TopLevelWindows(m_options.host)) {
            if (facts.visible && m_session.FindControl(facts.window, kFirstLineRadio))
                return facts;
        }
        return std::nullopt;
    }

    bool LineDialog()
    {
        return WaitUntil([&] { return LineDialogWindow().has_value(); });
    }

    // OK on the download line dialog, with the first line chosen.
    bool AnswerLineDialog()
    {
        const auto dialog = LineDialogWindow();
        const auto ok = dialog ? m_session.FindControl(dialog->window, IDOK) : std::nullopt;
        return ok && m_session.ClickControl(ok->window) && WaitUntil([&] { return !LineDialogWindow(); });
    }

    static std::uintmax_t SizeOf(const fs::path& file)
    {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        return error ? 0 : size;
    }

    static fs::path Partial(const ToolFiles& tool) { return tool.package.string() + ".down"; }

    bool PartialReaches(const ToolFiles& tool, std::uintmax_t bytes)
    {
        return WaitUntil([&] { return SizeOf(Partial(tool)) >= bytes; });
    }

    // The partial file has not grown for a while (the slow package comes
    // in pieces several times a second).
    bool PartialRests(const ToolFiles& tool)
    {
        std::uintmax_t last = SizeOf(Partial(tool));
        int unchanged = 0;
        return WaitUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::uintmax_t now = SizeOf(Partial(tool));
            unchanged = now == last && now > 0 ? unchanged + 1 : 0;
            last = now;
            return unchanged >= 5;
        });
    }

    // The program is there and the package is gone: the installer ran. A
    // download line dialog on the way is answered.
    bool Installed(const ToolFiles& tool)
    {
        return WaitUntil(
            [&] {
                if (LineDialogWindow())
                    AnswerLineDialog();
                return fs::exists(tool.program) && !fs::exists(tool.package) && !fs::exists(Partial(tool));
            },
            std::chrono::seconds(90));
    }

    // The tool's own window, in its own process.
    std::optional<WindowFacts> ToolWindow(const std::string& name)
    {
        std::optional<WindowFacts> found;
        WaitUntil([&] {
            for (const pid_t process : m_session.Processes()) {
                if (process == m_options.host)
                    continue;
                if (const auto window = m_session.FindTopLevel(process, "TravikDemoTool", name); window && window->visible) {
                    found = window;
                    m_tool = process;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    bool CloseTool(const WindowFacts& window)
    {
        const auto close = m_session.FindControl(window.window, kToolCloseButton);
        return close && m_session.ClickControl(close->window) && WaitUntil([&] { return ProcessEnded(m_tool); });
    }

    bool MenuShown()
    {
        return WaitUntil([&] { return m_session.FindTopLevel(m_options.host, kMenuClass, "").has_value(); });
    }

    bool ChooseFirstMenuItem()
    {
        return m_session.TapKey(m_options.host, VK_DOWN) && m_session.TapKey(m_options.host, VK_RETURN)
            && WaitUntil([&] { return !m_session.FindTopLevel(m_options.host, kMenuClass, "").has_value(); });
    }

    bool Removed(const ToolFiles& tool)
    {
        return WaitUntil([&] { return !fs::exists(tool.package.parent_path()) && !fs::exists(tool.entry); });
    }

    // The file dialog's answer is given before the menu item opens it.
    bool AddLocalProgram()
    {
        const std::string path = platform::SystemPath(m_options.localProgram.string()).str();
        const fs::path list = m_options.box / "traviktools" / "users" / "demo";
        return m_session.ScriptFileDialogAnswer(m_options.host, path) && ChooseFirstMenuItem() && WaitUntil([&] {
            std::ifstream in(list, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return text.find(path + "|*") != std::string::npos;
        });
    }

    // Runs one step; with `picture`, writes what the user sees afterwards.
    void Step(const std::string& name, const std::string& what, const std::function<bool()>& action, bool picture = true)
    {
        ++m_steps;
        if (!action()) {
            std::cout << "tour: step " << name << " failed: " << what << "\n";
            return;
        }
        ++m_passed;
        if (!picture) {
            std::cout << "tour: " << name << ": " << what << "\n";
            return;
        }
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++m_pictures);
        const fs::path file = m_options.pictures / (std::string(number) + "-" + name + ".png");
        if (Shoot(file))
            std::cout << "tour: " << file.filename().string() << ": " << what << "\n";
        else
            std::cout << "tour: step " << name << " has no picture\n";
    }

    bool HostShown()
    {
        return WaitUntil([&] {
            const auto windows = m_session.TopLevelWindows(m_options.host);
            return std::any_of(windows.begin(), windows.end(),
                [](const WindowFacts& facts) { return facts.visible && facts.text.rfind("Travik", 0) == 0; });
        });
    }

    // The browser panel's page holds the text (UTF-8).
    bool PageShows(const std::string& text)
    {
        return WaitUntil([&] {
            const auto browser = Browser();
            const auto page = browser ? m_session.PageText(browser->window) : std::nullopt;
            return page && page->find(text) != std::string::npos;
        });
    }

    // What the user sees now: the window the step is about, or the host's
    // windows.
    bool Shoot(const fs::path& file) const
    {
        const std::optional<WindowFacts> window = m_pictureOf ? m_pictureOf() : std::nullopt;
        return window ? m_session.WriteWindowPng(window->window, file.string())
                      : m_session.WriteScreenPng(m_options.host, file.string(), ShownArea());
    }

    // Two pictures a moment apart are the same: what was loading or
    // painting has come to rest.
    bool Settled()
    {
        const fs::path scratch = m_options.pictures / ".settling.png";
        std::string previous;
        const bool settled = WaitUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (!Shoot(scratch))
                return false;
            std::ifstream in(scratch, std::ios::binary);
            std::string picture((std::istreambuf_iterator<char>(in)), {});
            const bool same = picture == previous;
            previous = std::move(picture);
            return same;
        }, std::chrono::seconds(10));
        fs::remove(scratch);
        return settled;
    }

    // The part of the screen the host's windows take, with a margin.
    std::optional<RECT> ShownArea() const
    {
        std::optional<RECT> area;
        for (const WindowFacts& facts : m_session.TopLevelWindows(m_options.host)) {
            if (!facts.visible)
                continue;
            if (!area) {
                area = facts.rect;
                continue;
            }
            area->left = std::min(area->left, facts.rect.left);
            area->top = std::min(area->top, facts.rect.top);
            area->right = std::max(area->right, facts.rect.right);
            area->bottom = std::max(area->bottom, facts.rect.bottom);
        }
        if (area) {
            area->left = std::max(0L, static_cast<long>(area->left) - 16);
            area->top = std::max(0L, static_cast<long>(area->top) - 16);
            area->right += 16;
            area->bottom += 16;
        }
        return area;
    }

    // The host's log has the line (or, with `prefix`, one starting so).
    bool LogHas(const std::string& text, bool prefix)
    {
        return WaitUntil([&] {
            std::ifstream log(m_options.box / "Travik.log");
            std::string line;
            while (std::getline(log, line)) {
                if (prefix ? line.rfind(text, 0) == 0 : line == text)
                    return true;
            }
            return false;
        });
    }

    bool AskHostToExit()
    {
        HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, kHostExitEvent);
        const bool set = event != nullptr && SetEvent(event);
        if (event != nullptr)
            CloseHandle(event);
        return set && WaitUntil([&] { return ProcessEnded(m_options.host); });
    }

    Options m_options;
    Session m_session;
    // The window a step pictures instead of the host's screen.
    std::function<std::optional<WindowFacts>()> m_pictureOf;
    pid_t m_tool = 0;
    int m_steps = 0;
    int m_passed = 0;
    int m_pictures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: DemoTour --box <module folder> --pictures <folder> --host <process id> --local-program <program>\n";
        return 2;
    }
    fs::create_directories(options.pictures);
    return Tour(std::move(options)).Run();
}
