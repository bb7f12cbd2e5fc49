#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include "bench/support/GUISystemEngine.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/UpperVectorState.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

// The interface's own share of a frame with nothing to show: the GUI system's update and its
// render of a root window without children, against Dear ImGui's frame of no windows (its new
// frame and its render into draw lists), neither handing anything to a GPU. Ours is started as a
// game starts it, over the media tree.
namespace
{
using namespace ZEPH;

void emptyImGuiFrame(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    for (auto _ : state)
    {
        ImGui::NewFrame();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
    ImGui::DestroyContext();
}

void emptyGUISystemFrame(benchmark::State& state)
{
    Bench::GUISystemEngine engine(PELORIN_MEDIA_ROOT, "guisystem-frame", {});
    if (!engine.ready())
    {
        state.SkipWithError("no EGL display, or no engine programs");
        return;
    }
    GUISystem* system = engine.system();
    system->setStandardCoordinate(Vector2(1280.0f, 720.0f));
    system->Initialize(1280, 720);
    GUIWindow* root = system->GetWindowManager()->CreateGUIWindow1("DefaultWindow", "RootWindow");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    system->SetRootWindow(root);
    Bench::clearUpperVectorState();
    for (auto _ : state)
    {
        system->UpdateGUI();
        system->RenderGUI();
    }
}

BENCHMARK(emptyImGuiFrame)->Name("EmptyFrame/reference");
BENCHMARK(emptyGUISystemFrame)->Name("EmptyFrame/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI frame of an empty tree / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
