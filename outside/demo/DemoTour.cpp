// The demo's tour of a running box on the headless display: it acts as the
// user through the host's window channel (remote automation), one step
// after another, and writes a picture of what the user sees after each
// step, "<nn>-<step>.png", into the pictures folder. At the end it asks the
// host to exit, as the updater would, and waits for it.
//
//   DemoTour --box <module folder> --pictures <folder> --host <process id>
//
// The named objects are the environment's (TRAVIK_KERNEL_OBJECTS), as for
// the box's own programs. Exit code 0 when every step was seen through.

#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "tests/support/process/Waiting.h"
#include "updater/HostProcess.h"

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
        else
            return false;
    }
    return argc % 2 == 1 && !options.box.empty() && !options.pictures.empty() && options.host > 0;
}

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
            Step("list", "the user's tools, loaded", [&] { return LogHas("brannock 2 ", true); });
        else
            std::cout << "tour: no Brannock.dll in the box; the tool panel's steps are left out\n";
        Step("exit", "the host asked to exit", [&] { return AskHostToExit(); }, false);
        std::cout << "tour: " << m_passed << " of " << m_steps << " steps seen through\n";
        return m_passed == m_steps ? 0 : 1;
    }

private:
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
        if (m_session.WriteScreenPng(m_options.host, file.string(), ShownArea()))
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
        constexpr int kBrowserId = 23000;
        return WaitUntil([&] {
            const auto panel = m_session.FindTopLevel(m_options.host, "", "Wendlow");
            const auto browser = panel ? m_session.FindControl(panel->window, kBrowserId) : std::nullopt;
            const auto page = browser ? m_session.PageText(browser->window) : std::nullopt;
            return page && page->find(text) != std::string::npos;
        });
    }

    // Two pictures of the host's windows a moment apart are the same: what
    // was loading or painting has come to rest.
    bool Settled()
    {
        const fs::path scratch = m_options.pictures / ".settling.png";
        std::string previous;
        const bool settled = WaitUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (!m_session.WriteScreenPng(m_options.host, scratch.string(), ShownArea()))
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
    int m_steps = 0;
    int m_passed = 0;
    int m_pictures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: DemoTour --box <module folder> --pictures <folder> --host <process id>\n";
        return 2;
    }
    fs::create_directories(options.pictures);
    return Tour(std::move(options)).Run();
}
