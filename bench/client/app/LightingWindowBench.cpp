// One frame of the lighting window with every node open against one frame of Dear ImGui's own
// demo window with its sections open, both drawn through the same OpenGL ES 3 back end on a
// surfaceless Mesa context.
#include "bench/support/RatioReporter.h"

#include "client/app/LightingWindow.h"
#include "engine/gles2/GLES2DebugUI.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "platform/window/Desktop.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

namespace
{
constexpr std::int32_t ScreenWidth = 1280;
constexpr std::int32_t ScreenHeight = 960;

// Answers within the ask call itself, so no dialog opens and no frame waits for a user.
class NoFileDialog : public Platform::Desktop::FileDialog
{
public:
    void ask(const Platform::Desktop::FileDialogRequest&, Answer answer) override { answer(std::string()); }
};

// The renderer with its developer GUI, the engine state the window reads, made once.
ZEPH::GLES2DebugUI* debugUI()
{
    // The static runs this once, on the first call from either benchmark. A failed initialisation
    // is kept as null, so later calls do not try again and both benchmarks are skipped.
    static ZEPH::GLES2DebugUI* ui = [] {
        ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        ZEPH::CameraManager::Instance()->createCamera("DepthMapCamera", 1, false);
        ZEPH::GLES2Renderer* renderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = ScreenWidth;
        config.height = ScreenHeight;
        config.debugUI = true;
        if (!renderer->initialize(config))
            return static_cast<ZEPH::GLES2DebugUI*>(nullptr);
        return renderer->getDebugUI();
    }();
    return ui;
}

// The fixed step of 1/60 s keeps ImGui's clock independent of how fast the machine draws. The
// windows must be submitted between beginFrame and endFrame.
void drawFrame(ZEPH::GLES2DebugUI& ui, const std::function<void()>& windows)
{
    ui.beginFrame(1.0f / 60.0f);
    windows();
    ui.endFrame();
}

// Opens the tree nodes or headers of a window that has been drawn once.
void openSections(const char* windowName, std::initializer_list<const char*> labels)
{
    // ImGui knows a window only after its first Begin, so before that the lookup gives null and
    // nothing is opened.
    ImGuiWindow* window = ImGui::FindWindowByName(windowName);
    if (window == nullptr)
        return;
    // ImGui keeps a node's open state in its window's storage under the id hashed from the label,
    // with 1 meaning open. Outside Begin, GetID starts from the window's own id, so only labels at
    // the top level of the window match, not nested ones.
    for (const char* label : labels)
        window->StateStorage.SetInt(window->GetID(label), 1);
}

void runFrames(benchmark::State& state, const char* windowName, std::initializer_list<const char*> sections,
               const std::function<void()>& windows)
{
    ZEPH::GLES2DebugUI* ui = debugUI();
    if (ui == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    // The first frame brings the window into being, then its sections are opened, and the second
    // frame lays them out. Both are untimed, so the loop measures open sections from its first
    // iteration.
    drawFrame(*ui, windows);
    openSections(windowName, sections);
    drawFrame(*ui, windows);
    for (auto _ : state)
        drawFrame(*ui, windows);
    // The vertex count of the last frame, reported so that the amount drawn by the two windows can
    // be compared beside their times.
    state.counters["vertices"] = ImGui::GetDrawData() != nullptr ? ImGui::GetDrawData()->TotalVtxCount : 0;
}

void lightingWindowFrame(benchmark::State& state)
{
    // Declared before the window that is given it, so it is destroyed after it. Both are static,
    // which also lets the lambda below use the window without a capture.
    static NoFileDialog dialog;
    static QUADRON::LightingWindow window(dialog);
    runFrames(state, "IMGUI_LIGHT", {"Lighting", "Shadow", "Bloom", "Fog", "Virtual Lighting", "Others"},
              [] { window.showLightingWindow(nullptr); });
}

void demoWindowFrame(benchmark::State& state)
{
    runFrames(state, "Dear ImGui Demo",
              {"Help", "Configuration", "Window options", "Widgets", "Layout & Scrolling", "Popups & Modal windows",
               "Tables & Columns", "Filtering", "Inputs, Navigation & Focus"},
              [] {
                  ImGui::SetNextWindowPos(ImVec2(520.0f, 10.0f), ImGuiCond_FirstUseEver);
                  ImGui::SetNextWindowSize(ImVec2(500.0f, 500.0f), ImGuiCond_FirstUseEver);
                  ImGui::ShowDemoWindow();
              });
}

BENCHMARK(demoWindowFrame)->Name("LightingWindowFrame/reference");
BENCHMARK(lightingWindowFrame)->Name("LightingWindowFrame/ours");
}

// A main of its own is needed to pass in the reporter, whose two labels match the endings of the
// registered names.
int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Lighting window frame / Dear ImGui demo frame time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
