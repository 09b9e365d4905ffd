// What the X11 presenter adds to pointer input over a painted grid: 1,000
// pointer moves across the tool grid (60 tools, hover marks repainting as
// the pointer crosses the cells), one at a time, each taken to its end
// (routed, painted, and with the presenter, sent to the screen). On both
// sides the moves start as a user's do, at the X server (XTEST through an
// Xvfb of the benchmark's own). Headless, the benchmark's thread reads each
// move from a plain X window over the grid and injects it; presented, the
// presenter takes it from the grid's own X window. Both sides run the same
// grid in one process, pass by pass in turn, and must end on the same
// pixels; the X server must show the presented grid as it was composed.
// Target: the presenter side costs at most 1.3 times the headless one. For
// comparison, each round also times the moves injected straight into the
// layer, with no X server at all, and XServerAlone times the same moves
// through the server to a plain client: the server's own share. The idle
// run measures the process's CPU over a second with the presenter showing
// the grid and nothing happening: it should be near zero.

#include "platform/window/automation/Automation.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/display/Display.h"
#include "platform/window/input/Input.h"
#include "platform/window/x11/Presenter.h"
#include "tests/toolpanel/grid/GridTestSupport.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/peers/Peers.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"
#include "tests/support/x11/XServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace automation = platform::window::automation;
using platform::window::x11::Presenter;

constexpr int kMoves = 1000;
constexpr SIZE kGrid { 600, 400 };

testsupport::XvfbServer* g_server = nullptr;

double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A zig-zag across the grid whose client area starts at screen `origin`,
// in small steps, so the pointer crosses cells and names but mostly stays
// within one.
std::vector<POINT> Path(POINT origin)
{
    std::vector<POINT> points;
    for (int i = 0; i < kMoves; ++i) {
        int row = (i / 100) % 4;
        int step = i % 100;
        int x = 10 + (row % 2 == 0 ? step : 99 - step) * 5;
        points.push_back({ origin.x + x, origin.y + 30 + row * 90 + (step % 7) });
    }
    return points;
}

std::uint64_t PixelSum(const testsupport::GridHost& host)
{
    std::uint64_t sum = 0;
    for (int y = 0; y < kGrid.cy; y += 3) {
        for (int x = 0; x < kGrid.cx; x += 3)
            sum = sum * 31 + automation::PixelAt(host.parent(), { x, y });
    }
    return sum;
}

void PresentAll(Presenter* presenter)
{
    do {
        automation::PumpUntilIdle();
        if (!presenter)
            return;
        std::uint64_t ticket = presenter->RequestFlushForTesting();
        while (!presenter->IsFlushedForTesting(ticket)) {
            automation::PumpUntilIdle();
            std::this_thread::yield();
        }
    } while (automation::PumpUntilIdle() > 0);
}

// Where the X server's picture of `window` differs from the layer's
// composition of it; empty when it shows it pixel for pixel.
std::string ScreenDifference(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    testsupport::TempFolder folder;
    std::string composed = folder.Native("composed.png");
    if (automation::WriteScreenAreaPng(rect, composed) != automation::ShotStatus::Ok)
        return "the composition could not be written";
    try {
        platform::gfx::DecodedImage shot = testsupport::XScreenshot(g_server->Name(), folder.Native("shown.png"));
        return testsupport::FirstDifference(shot, { rect.left, rect.top }, testsupport::DecodeImageFile(composed));
    } catch (const testsupport::PeerError& error) {
        return error.what();
    }
}

// Waits in the message loop, as a program does, until the pointer is at
// `point`.
void TakeInputUntilAt(POINT point)
{
    MSG msg {};
    POINT now {};
    while (GetCursorPos(&now) && (now.x != point.x || now.y != point.y)) {
        if (!GetMessage(&msg, nullptr, 0, 0))
            return;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    automation::PumpUntilIdle();
}

// Reads `connection`'s events until the pointer's motion to root `point`.
bool WaitForMotionTo(xcb_connection_t* connection, POINT point)
{
    for (;;) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event)
            return false;
        const auto& motion = *reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        bool there = (event->response_type & 0x7F) == XCB_MOTION_NOTIFY && motion.root_x == point.x && motion.root_y == point.y;
        std::free(event);
        if (there)
            return true;
    }
}

// A plain window of `client`'s that takes the pointer's motion over `rect`
// (root coordinates) while it is shown.
class MotionWindow {
public:
    MotionWindow(const testsupport::XClient& client, const RECT& rect)
        : m_client(client)
        , m_window(xcb_generate_id(client.get()))
    {
        std::uint32_t values[] = { 1, XCB_EVENT_MASK_POINTER_MOTION };
        xcb_create_window(client.get(), XCB_COPY_FROM_PARENT, m_window, client.Root(), static_cast<std::int16_t>(rect.left),
            static_cast<std::int16_t>(rect.top), static_cast<std::uint16_t>(rect.right - rect.left),
            static_cast<std::uint16_t>(rect.bottom - rect.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        client.Sync();
    }
    ~MotionWindow()
    {
        xcb_destroy_window(m_client.get(), m_window);
        m_client.Sync();
    }
    MotionWindow(const MotionWindow&) = delete;
    MotionWindow& operator=(const MotionWindow&) = delete;

    void Show(bool shown) const
    {
        if (shown)
            xcb_map_window(m_client.get(), m_window);
        else
            xcb_unmap_window(m_client.get(), m_window);
        m_client.Sync();
    }

private:
    const testsupport::XClient& m_client;
    xcb_window_t m_window;
};

struct Pass {
    double seconds = 0;
    double cpuSeconds = 0;
};

// The fastest injected pass, for the X server's own share.
double g_injectedBest = 0;

// Each round times one injected, one headless and one presented pass over
// the same grid, so that every side meets the machine as it is at that
// moment; the presenter is new in each round (a display is put in place for
// good), and its first pass is untimed: the first pixels sent to a new X
// window and the X server's first use of its memory are no part of the
// cost. Compared: the fastest pass of each side (on a shared machine the
// presented side waits for three parties' turns: this thread, the
// presenter's, the X server) and the middle of the rounds' ratios.
void PointerOverGrid(benchmark::State& state)
{
    enum class Source { Injected, HeadlessX, Presenter };
    testsupport::XClient client(g_server->Name());
    testsupport::GridHost host(kGrid);
    host.AddTools(60);
    RECT gridRect {};
    GetWindowRect(host.parent(), &gridRect);
    MotionWindow pad(client, gridRect);
    std::vector<POINT> path = Path(host.Screen({ 0, 0 }));
    POINT start = host.Screen({ 2, 2 });
    std::shared_ptr<Presenter> presenter;
    Source source = Source::Injected;
    bool broken = false;
    auto moveTo = [&](POINT point) {
        if (source != Source::Injected)
            client.MovePointer(point.x, point.y);
        if (source == Source::HeadlessX && !WaitForMotionTo(client.get(), point))
            broken = true;
        if (source != Source::Presenter)
            automation::MoveMouse(point);
        TakeInputUntilAt(point);
    };
    auto overThePath = [&] {
        moveTo(start);
        PresentAll(presenter.get());
        double cpu = CpuSeconds();
        auto wall = std::chrono::steady_clock::now();
        for (const POINT& point : path)
            moveTo(point);
        PresentAll(presenter.get());
        return Pass { std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), CpuSeconds() - cpu };
    };
    // The cells' first paints are no part of the cost either.
    overThePath();
    Pass best[3] = { { 1e9, 0 }, { 1e9, 0 }, { 1e9, 0 } };
    double cpu[3] = {};
    std::vector<double> ratios;
    std::vector<double> injectedRatios;
    for (auto _ : state) {
        source = Source::Injected;
        Pass injected = overThePath();
        std::uint64_t injectedPixels = PixelSum(host);
        source = Source::HeadlessX;
        pad.Show(true);
        Pass plain = overThePath();
        pad.Show(false);
        std::uint64_t plainPixels = PixelSum(host);
        presenter = Presenter::Create(g_server->Name().c_str());
        if (!presenter) {
            state.SkipWithError("no presenter on the benchmark's X server");
            break;
        }
        source = Source::Presenter;
        platform::window::SetDisplayForTesting(presenter);
        PresentAll(presenter.get());
        overThePath();
        Pass shown = overThePath();
        std::string problem;
        if (broken)
            problem = "the benchmark's X connection broke";
        else if (PixelSum(host) != plainPixels || plainPixels != injectedPixels)
            problem = "the passes ended on different pixels";
        else if (std::string difference = ScreenDifference(host.parent()); !difference.empty())
            problem = "the X server does not show the composed grid: " + difference;
        platform::window::SetDisplayForTesting(nullptr);
        presenter.reset();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        state.SetIterationTime(injected.seconds + plain.seconds + shown.seconds);
        Pass passes[3] = { injected, plain, shown };
        for (int side = 0; side < 3; ++side) {
            best[side].seconds = std::min(best[side].seconds, passes[side].seconds);
            cpu[side] += passes[side].cpuSeconds;
        }
        ratios.push_back(shown.seconds / plain.seconds);
        injectedRatios.push_back(shown.seconds / injected.seconds);
    }
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    std::sort(injectedRatios.begin(), injectedRatios.end());
    auto rounds = static_cast<double>(ratios.size());
    g_injectedBest = best[0].seconds;
    state.counters["injected_best_ms"] = benchmark::Counter(best[0].seconds * 1000);
    state.counters["headless_best_ms"] = benchmark::Counter(best[1].seconds * 1000);
    state.counters["presented_best_ms"] = benchmark::Counter(best[2].seconds * 1000);
    state.counters["headless_cpu_ms"] = benchmark::Counter(cpu[1] * 1000 / rounds);
    state.counters["presented_cpu_ms"] = benchmark::Counter(cpu[2] * 1000 / rounds);
    state.counters["times_headless"] = benchmark::Counter(best[2].seconds / best[1].seconds);
    state.counters["median_round_ratio"] = benchmark::Counter(ratios[ratios.size() / 2]);
    state.counters["times_injected"] = benchmark::Counter(best[2].seconds / best[0].seconds);
    state.counters["median_injected_ratio"] = benchmark::Counter(injectedRatios[injectedRatios.size() / 2]);
}
BENCHMARK(PointerOverGrid)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

// The X server alone: the same moves through XTEST to a plain window of a
// plain client, each waited for. What no presenter can take off its side.
void XServerAlone(benchmark::State& state)
{
    testsupport::XClient client(g_server->Name());
    MotionWindow window(client, { 0, 0, kGrid.cx, kGrid.cy });
    window.Show(true);
    std::vector<POINT> path = Path({ 0, 0 });
    auto moveTo = [&](POINT point) {
        client.MovePointer(point.x, point.y);
        return WaitForMotionTo(client.get(), point);
    };
    for (const POINT& point : path)
        moveTo(point);
    double best = 1e9;
    for (auto _ : state) {
        moveTo({ 2, 2 });
        auto started = std::chrono::steady_clock::now();
        for (const POINT& point : path) {
            if (!moveTo(point)) {
                state.SkipWithError("the X connection broke");
                break;
            }
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    state.counters["best_pass_ms"] = benchmark::Counter(best * 1000);
    if (g_injectedBest > 0)
        state.counters["times_injected"] = benchmark::Counter(best / g_injectedBest);
}
BENCHMARK(XServerAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void IdleWhilePresenting(benchmark::State& state)
{
    std::shared_ptr<Presenter> presenter = Presenter::Create(g_server->Name().c_str());
    platform::window::SetDisplayForTesting(presenter);
    {
        testsupport::GridHost host(kGrid);
        host.AddTools(60);
        PresentAll(presenter.get());
        for (auto _ : state) {
            double started = CpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            state.counters["idle_cpu_percent"] = benchmark::Counter((CpuSeconds() - started) * 100);
        }
    }
    platform::window::SetDisplayForTesting(nullptr);
}
BENCHMARK(IdleWhilePresenting)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    testsupport::XvfbServer server;
    g_server = &server;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server = nullptr;
    return 0;
}
