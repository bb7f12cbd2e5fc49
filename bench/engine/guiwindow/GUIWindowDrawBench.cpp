// A frame of a window tree, against Dear ImGui building the same picture: 2,000 windows with
// backgrounds (a root, 20 columns of 99 rows) updated and drawn into the GUI render manager's
// queue, up to its flush, against ImGui 1.86 building 2,000 filled rectangles in 20 child regions
// of one window, up to its draw data; target at most 2 in time. Both run on the CPU only (ImGui
// headless, our queue not flushed); a renderer is made only for the one texture backgrounds use.
#include "engine/guifont/GUIFontManager.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/texture/Texture.h"

#include "bench/support/GUIDrawSetUp.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <memory>
#include <string>

namespace
{
using namespace ZEPH;

constexpr int Columns = 20;
// 20 columns, each with its own background and 99 cells, make the 20 × 100 = 2,000 rectangles.
constexpr int Rows = 99;
constexpr float ScreenWidth = 1280.0f;
constexpr float ScreenHeight = 720.0f;
constexpr float ColumnWidth = ScreenWidth / Columns;
// 99 rows of 7 take 693 of the 720 pixels of height, so no row falls off the screen.
constexpr float RowHeight = 7.0f;

// Used by both sides, so that they fill the same colours. Each cell gets a colour of its own, and
// all are opaque.
Color cellColour(int column, int row)
{
    return Color(float(column) / Columns, float(row) / Rows, 0.5f, 1.0f);
}

// The GUI of the engine with fonts and the material imageset: what a window frame needs.
class WindowTree
{
public:
    WindowTree()
        : m_media(PELORIN_MEDIA_ROOT, "guiwindowdraw")
    {
        GLES2Renderer* renderer = m_media.renderer();
        m_pRender = Singleton<GUIRenderManager>::create(std::int32_t(ScreenWidth), std::int32_t(ScreenHeight));
        m_pWhite = Bench::whiteMaterialImageset(renderer);
        Bench::createBenchFont(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI");

        GUIWindowManager* windows = Singleton<GUIWindowManager>::create();
        m_pRoot = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        m_pRoot->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, ScreenWidth), UDim(0, ScreenHeight));
        for (int column = 0; column < Columns; ++column)
        {
            GUIWindow* strip = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "column");
            m_pRoot->AddChildWindow(strip, "", -1);
            strip->SetArea(UDim(0, column * ColumnWidth), UDim(0, 0), UDim(0, ColumnWidth), UDim(1, 0));
            strip->SetBackgroundColor(Color(0.1f, 0.1f, 0.1f, 1.0f));
            for (int row = 0; row < Rows; ++row)
            {
                GUIWindow* cell = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "cell");
                strip->AddChildWindow(cell, "", -1);
                // One pixel in from the column's left edge, 64 - 2 = 62 wide and 6 high, which
                // leaves a gap of one pixel below. The ImGui loop computes the same rectangle by
                // hand, so a change here has to be made there too.
                cell->SetArea(UDim(0, 1), UDim(0, row * RowHeight), UDim(1, -2), UDim(0, RowHeight - 1));
                cell->SetBackgroundColor(cellColour(column, row));
            }
        }
    }
    ~WindowTree()
    {
        // The queue is never flushed here, so the last frame's entries are still in it. They are
        // dropped first, before the windows, fonts and imagesets behind them go.
        m_pRender->GetFrontList().clear();
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIFontManager>::destroy();
        GUIImagesetManager::Instance()->handleImagesetRelease();
        Singleton<GUIImagesetManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        // This class holds its own pointer to the texture and gives it back last, while the
        // renderer is still there: m_media is a member and is destroyed only after this body.
        if (m_pWhite != nullptr)
            m_pWhite->release();
    }

    std::size_t frame() { return Bench::queuedFrame(*m_pRoot, *m_pRender); }

private:
    // Has to stay the first member, since the constructor's body takes the renderer from it.
    Bench::GUIDrawMedia m_media;
    GUIRenderManager* m_pRender = nullptr;
    Texture* m_pWhite = nullptr;
    GUIWindow* m_pRoot = nullptr;
};

void windowFrame(benchmark::State& state)
{
    WindowTree tree;
    std::size_t quads = 0;
    for (auto _ : state)
        quads = tree.frame();
    state.counters["quads"] = double(quads);
    // Guards the comparison: a tree that queued fewer or more than 2,000 quads would be timed for
    // a different picture, so the run is reported as an error instead.
    if (quads != Columns * (Rows + 1))
        state.SkipWithError("the tree did not queue one background a window");
}

void imguiFrame(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(ScreenWidth, ScreenHeight);
    // Keeps ImGui from reading or writing its settings file.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Called for its side effect of building the font atlas, which NewFrame requires and a
    // renderer backend would otherwise see to. The pixels are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    std::size_t rectangles = 0;
    for (auto _ : state)
    {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("root", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // Starts again every frame, so the counter reports one frame's rectangles and not the sum
        // of all.
        rectangles = 0;
        for (int column = 0; column < Columns; ++column)
        {
            ImGui::SetCursorPos(ImVec2(column * ColumnWidth, 0));
            // The children all share the name "column"; the pushed index gives each its own ID.
            // Without it the 20 calls would append to one child.
            ImGui::PushID(column);
            ImGui::BeginChild("column", ImVec2(ColumnWidth, ScreenHeight), false, ImGuiWindowFlags_NoScrollbar);
            ImDrawList* list = ImGui::GetWindowDrawList();
            // Draw lists take screen coordinates, so the rectangles are offset by the child's
            // position.
            const ImVec2 origin = ImGui::GetWindowPos();
            // 25 of 255 is close to the 0.1 grey of the engine's columns.
            list->AddRectFilled(origin, ImVec2(origin.x + ColumnWidth, origin.y + ScreenHeight), IM_COL32(25, 25, 25, 255));
            ++rectangles;
            for (int row = 0; row < Rows; ++row)
            {
                const Color colour = cellColour(column, row);
                const ImVec2 from(origin.x + 1, origin.y + row * RowHeight);
                list->AddRectFilled(from, ImVec2(from.x + ColumnWidth - 2, from.y + RowHeight - 1),
                                    ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a)));
                ++rectangles;
            }
            ImGui::EndChild();
            ImGui::PopID();
        }
        ImGui::End();
        // Finishes the draw data on the CPU; nothing is sent to a GPU.
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    state.counters["quads"] = double(rectangles);
    ImGui::DestroyContext();
}

BENCHMARK(imguiFrame)->Name("WindowFrame/reference");
BENCHMARK(windowFrame)->Name("WindowFrame/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI window frame / Dear ImGui time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
