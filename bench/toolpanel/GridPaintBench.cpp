// A full repaint of a tool grid of 1,000 items, scrolled into the middle of
// the list, through the grid (CToolGridCtrl, as the panel sets it up)
// against painting the same visible cells with cairo and pango directly:
// each icon decoded from its file, the caption band, the caption and the
// name, into an off-screen surface copied to the window's in one go. The
// grid should take at most 1.5 times as long.
//
// Before timing, both pictures are compared cell by cell: the icons'
// pixels must agree and every name and caption must have ink in its box.

#include "toolpanel/grid/ToolGridCtrl.h"

#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "platform/framework/app/AfxModuleState.h"
#include "platform/resources/Resources.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"
#include "tests/support/files/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace automation = platform::window::automation;

// kBackground is a COLORREF (0x00BBGGRR): red 0xEF, green 0xF6, blue 0xFC.
constexpr int kItems = 1000;
constexpr int kIcons = 30;
constexpr int kWidth = 310;
constexpr int kHeight = 420;
constexpr COLORREF kBackground = 0xFCF6EF;

// Copies the bytes of the PNG resource with this id from the current resource module.
std::string ResourceBytes(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), "PNG");
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return std::string(bytes, SizeofResource(module, resource));
}

// Cycles through six names and appends the index, so every name is distinct: i = 7 gives names[1]
// + "7".
std::string Name(int i)
{
    static const char* const names[] = { "魔域助手", "连连看", "截图工具", "剑侠情缘辅助工具箱", "开心农场", "闪电加速器" };
    return std::string(names[i % 6]) + std::to_string(i);
}

const char* Zone(int i)
{
    static const char* const zones[] = { "网络游戏", "休闲游戏", "实用工具", "单机游戏" };
    return zones[i % 4];
}

// The icon files, the window with its grid of 1,000 tools scrolled into the
// middle, for the whole run; everything goes at exit.
struct Scene {
    testsupport::TempFolder scratch;
    std::filesystem::path folder = scratch.Root();
    std::vector<std::string> iconFiles;
    std::string band;
    HWND parent = nullptr;
    CToolGridCtrl grid;

    Scene()
    {
        // Resources 1 to 30 become tool_1.png to tool_30.png; the grid items and DirectPainter
        // both decode these same files.
        for (int i = 0; i < kIcons; ++i) {
            std::filesystem::path file = folder / ("tool_" + std::to_string(i + 1) + ".png");
            std::ofstream(file, std::ios::binary) << ResourceBytes(static_cast<UINT>(i + 1));
            iconFiles.push_back(file.string());
        }
        // The same id is the first image passed to SetMarkImages below, so both sides draw the
        // same band.
        band = ResourceBytes(12033);

        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "GridBenchPanel";
        RegisterClass(&windowClass);
        // A bare popup whose procedure is DefWindowProc, sized like the grid, serves as the grid's
        // parent.
        parent = CreateWindowEx(0, "GridBenchPanel", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
            nullptr, nullptr);
        grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), CWnd::FromHandle(parent), 10000, TRUE);
        grid.SetScrollBarImage(12043, CString("PNG"), 3, 8);
        grid.SetCellSize(66, 82);
        grid.SetNotifyMessages(WM_USER + 108, WM_USER + 109, WM_USER + 110, WM_USER + 111);
        grid.SetMarkImages(12033, 12034, 12035, 0, 12042, 0, CString("PNG"));
        // A white caption colour, matched by the grey of 1.0 that DirectPainter uses for the zone
        // text.
        grid.SetCaptionColor(0xFFFFFFFF);
        // The icon sits 3 pixels in from the cell corner, the offset Paint uses for the icon and
        // the band.
        grid.SetIconBox(3, 3, 60, 60);
        grid.SetItemBox(0, 0, 66, 66);
        grid.SetBackgroundColor(kBackground);
        for (int i = 0; i < kItems; ++i) {
            CString path = platform::SystemPath(iconFiles[static_cast<size_t>(i % kIcons)]);
            // Item i uses icon i % 30; zone and name are converted to GBK for the grid, and item
            // ids start at 1.
            grid.AddFileItem(path, GBK(Zone(i)), CString(platform::Utf8ToGbk(Name(i)).c_str()), i + 1, -1);
        }
        // The middle of the list: rows 60 and on.
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 60 * 92), 0);
        // Lets the scroll and its repaint finish before anything samples or times the grid.
        automation::PumpUntilIdle();
    }
    ~Scene()
    {
        // The child grid goes first, then its parent.
        grid.DestroyWindow();
        DestroyWindow(parent);
    }
};

Scene& TheScene()
{
    // Heap-allocated so the scene is built on first use; main deletes it before
    // benchmark::Shutdown.
    static Scene* scene = new Scene;
    return *scene;
}

// The visible cells, as the grid lays them out.
struct Cell {
    int index;
    CRect rect;
};

// Asks the grid for every item's rectangle and keeps those that overlap the 310x420 client, partly
// visible cells included. The full rectangle is stored, so its top can be negative.
std::vector<Cell> VisibleCells()
{
    Scene& scene = TheScene();
    std::vector<Cell> cells;
    CRect client(0, 0, kWidth, kHeight);
    for (int i = 0; i < kItems; ++i) {
        CRect cell = scene.grid.GetCellRect(i);
        CRect visible;
        if (visible.IntersectRect(&cell, &client))
            cells.push_back({ i, cell });
    }
    return cells;
}

void GridRepaint()
{
    Scene& scene = TheScene();
    // Erases and invalidates the whole grid, then UpdateWindow sends WM_PAINT at once, so a timed
    // call covers a complete paint.
    InvalidateRect(scene.grid, nullptr, TRUE);
    UpdateWindow(scene.grid);
}

// The same picture drawn with cairo and pango by hand.
class DirectPainter {
public:
    DirectPainter()
        : m_window(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight))
    {
        m_font = pango_font_description_from_string("AR PL UMing CN 9");
        // A fixed 12-pixel size, independent of screen resolution.
        pango_font_description_set_absolute_size(m_font, 12 * PANGO_SCALE);
    }
    ~DirectPainter()
    {
        pango_font_description_free(m_font);
        cairo_surface_destroy(m_window);
    }

    void Paint(const std::vector<Cell>& cells)
    {
        Scene& scene = TheScene();
        // Everything is drawn off-screen first, then copied onto m_window in one paint.
        cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo_t* cr = cairo_create(canvas);
        cairo_set_source_rgb(cr, GetRValue(kBackground) / 255.0, GetGValue(kBackground) / 255.0,
            GetBValue(kBackground) / 255.0);
        cairo_paint(cr);
        // The band is decoded once per Paint, but each icon is decoded from its file for every
        // cell.
        cairo_surface_t* band = DecodeBand(scene.band);
        for (const Cell& cell : cells) {
            const CRect& r = cell.rect;
            cairo_surface_t* icon
                = cairo_image_surface_create_from_png(scene.iconFiles[static_cast<size_t>(cell.index % kIcons)].c_str());
            cairo_set_source_surface(cr, icon, r.left + 3, r.top + 3);
            cairo_paint(cr);
            cairo_surface_destroy(icon);
            cairo_set_source_surface(cr, band, r.left + 3, r.top + 3);
            cairo_paint(cr);
            // The zone caption is drawn in white across 60 pixels at row 44; the name is drawn in
            // black across the full 66 at row 66.
            Text(cr, Zone(cell.index), r.left, r.top + 44, 60, 1.0);
            Text(cr, Name(cell.index), r.left, r.top + 66, 66, 0.0);
        }
        cairo_surface_destroy(band);
        cairo_destroy(cr);
        cairo_t* window = cairo_create(m_window);
        cairo_set_source_surface(window, canvas, 0, 0);
        // SOURCE replaces m_window's pixels instead of blending over the previous picture.
        cairo_set_operator(window, CAIRO_OPERATOR_SOURCE);
        cairo_paint(window);
        cairo_destroy(window);
        cairo_surface_destroy(canvas);
    }

    // Straight ARGB at a point of the last picture.
    std::uint32_t At(int x, int y)
    {
        // Flushing makes cairo finish pending drawing before the raw bytes are read. The stride is
        // the byte length of one row.
        cairo_surface_flush(m_window);
        const auto* row = cairo_image_surface_get_data(m_window) + y * cairo_image_surface_get_stride(m_window);
        // Alpha is forced to 0xFF so only the colour channels matter; the canvas is painted
        // opaque, so premultiplication changes nothing.
        return reinterpret_cast<const std::uint32_t*>(row)[x] | 0xFF000000u;
    }

private:
    // Decodes the PNG from memory. The capture-free lambda converts to cairo's read callback, and
    // Reader tracks how far cairo has read.
    static cairo_surface_t* DecodeBand(const std::string& bytes)
    {
        struct Reader {
            const std::string* bytes;
            size_t at;
        } reader { &bytes, 0 };
        return cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                // A request past the end of the bytes fails the decode instead of reading beyond
                // the string.
                if (r->at + length > r->bytes->size())
                    return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->bytes->data() + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
    }

    // One line centred in a 16-pixel band, cut with an ellipsis.
    void Text(cairo_t* cr, const std::string& utf8, int x, int y, int width, double grey)
    {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, m_font);
        pango_layout_set_text(layout, utf8.c_str(), -1);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        int textWidth = 0;
        int textHeight = 0;
        pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
        cairo_set_source_rgb(cr, grey, grey, grey);
        // Centres vertically in the band: a text height of 14 starts one pixel below y.
        cairo_move_to(cr, x, y + (16 - textHeight) / 2.0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    cairo_surface_t* m_window;
    PangoFontDescription* m_font;
};

// Compares the three low bytes (blue, green, red in ARGB) and ignores alpha. 0xFFEFF6FC and
// 0xFFEDF6FC differ by 2 and are near; 0xFFECF6FC differs by 3 and is not.
bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    }
    return true;
}

// Both sides draw every visible cell: the same icon pixels above the band,
// ink in every caption and name band.
std::string CompareTheTwoPictures()
{
    // The grid is repainted and its messages handled before sampling, so its window shows the
    // current picture.
    GridRepaint();
    automation::PumpUntilIdle();
    std::vector<Cell> cells = VisibleCells();
    DirectPainter direct;
    direct.Paint(cells);
    HWND grid = TheScene().grid;
    int compared = 0;
    for (const Cell& cell : cells) {
        const CRect& r = cell.rect;
        // Every third pixel from 8 to 43 below the cell top and 8 to 55 across lies inside the
        // icon box above the caption row. Sampling is clipped to the window and stops 15 columns
        // short of the right edge.
        for (int y = std::max<int>(r.top + 8, 0); y < std::min<int>(r.top + 44, kHeight); y += 3) {
            for (int x = r.left + 8; x < std::min<int>(r.left + 56, kWidth - 15); x += 3) {
                if (!Near(automation::PixelAt(grid, { x, y }) | 0xFF000000u, direct.At(x, y)))
                    return "the icons of item " + std::to_string(cell.index) + " differ at " + std::to_string(x) + ","
                        + std::to_string(y);
                ++compared;
            }
        }
        // Bands cut off by the top or bottom edge are skipped.
        for (int band : { 44, 66 }) {
            int top = r.top + band;
            if (top < 0 || top + 16 > kHeight)
                continue;
            bool gridInk = false;
            bool directInk = false;
            for (int y = top + 2; y < top + 14; ++y) {
                for (int x = r.left + 20; x < r.left + 46; ++x) {
                    // The name band is compared with the background in ARGB (0xFFEFF6FC is the
                    // same colour as kBackground). The caption band is compared with its own
                    // colour, sampled at x + 6, 8 rows down, left of the text.
                    std::uint32_t plain = band == 66 ? 0xFFEFF6FCu : automation::PixelAt(grid, { r.left + 6, top + 8 });
                    gridInk |= !Near(automation::PixelAt(grid, { x, y }) | 0xFF000000u, plain);
                    directInk |= !Near(direct.At(x, y), band == 66 ? 0xFFEFF6FCu : direct.At(r.left + 6, top + 8));
                }
            }
            // Each side must have at least one pixel that differs from the plain colour in the
            // middle of the band.
            if (!gridInk || !directInk)
                return "no text in a band of item " + std::to_string(cell.index);
        }
    }
    // Fewer than 101 samples means too few cells were visible for the check to mean anything.
    return compared > 100 ? std::string() : "too few pixels compared";
}

void BM_GridRepaint(benchmark::State& state)
{
    // The two pictures are compared before any timing; a mismatch skips the benchmark with the
    // reason.
    if (std::string problem = CompareTheTwoPictures(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state)
        GridRepaint();
    state.counters["cells"] = static_cast<double>(VisibleCells().size());
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMillisecond);

void BM_DirectRepaint(benchmark::State& state)
{
    // Cells and the painter are set up outside the loop, so only Paint is timed.
    std::vector<Cell> cells = VisibleCells();
    DirectPainter direct;
    for (auto _ : state)
        direct.Paint(cells);
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_DirectRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Deleting the scene destroys both windows and removes the icon files before the library shuts
    // down.
    delete &TheScene();
    benchmark::Shutdown();
    return 0;
}
