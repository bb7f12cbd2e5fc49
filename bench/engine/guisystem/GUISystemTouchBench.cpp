#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include "bench/support/GUISystemEngine.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/UpperVectorState.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// Routing finger moves over a window tree against a brute-force hit test of the same windows
// as a flat list in the order the search meets them (front-most first). Twice: with panels that
// clip their buttons, as dialogs and lists do, so that the search passes over the panels the
// finger is not on; and with nothing clipping, so that it meets every window the list does.
namespace
{
using namespace ZEPH;

constexpr float ScreenWidth = 1280.0f;
constexpr float ScreenHeight = 720.0f;
constexpr int PanelColumns = 3;
constexpr int PanelRows = 3;
constexpr int ButtonColumns = 11;
constexpr int ButtonRows = 10;
constexpr int Moves = 10000;

// Moves along a fixed pseudo-random path over the whole screen.
std::vector<Vector2> fingerPath()
{
    std::vector<Vector2> points;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < Moves; ++i)
        points.emplace_back(next() * ScreenWidth, next() * ScreenHeight);
    return points;
}

// A full-screen background behind nine panels of 110 buttons each, under the root: 1,000 windows,
// in the GUI system started as a game starts it, over the media tree, at the screen's size.
struct WindowTree
{
    explicit WindowTree(bool clipPanels)
    {
        system = engine.system();
        if (system == nullptr)
            return;
        system->setAdateSize(false);
        system->Initialize(std::uint32_t(ScreenWidth), std::uint32_t(ScreenHeight));
        GUIWindowManager* manager = system->GetWindowManager();
        root = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, ScreenWidth), UDim(0, ScreenHeight));
        system->SetRootWindow(root);
        GUIWindow* background = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "background");
        root->AddChildWindow(background, "", -1);
        background->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        for (int p = 0; p < PanelColumns * PanelRows; ++p)
        {
            GUIWindow* panel = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "panel");
            root->AddChildWindow(panel, "", -1);
            panel->SetClipChild(clipPanels);
            panel->SetArea(UDim(float(p % PanelColumns) / PanelColumns, 4), UDim(float(p / PanelColumns) / PanelRows, 4),
                           UDim(1.0f / PanelColumns, -8), UDim(1.0f / PanelRows, -8));
            for (int b = 0; b < ButtonColumns * ButtonRows; ++b)
            {
                GUIWindow* button = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "button");
                panel->AddChildWindow(button, "", -1);
                button->SetArea(UDim(float(b % ButtonColumns) / ButtonColumns, 2),
                                UDim(float(b / ButtonColumns) / ButtonRows, 2), UDim(1.0f / ButtonColumns, -4),
                                UDim(1.0f / ButtonRows, -4));
            }
        }
        Bench::clearUpperVectorState();
    }
    ~WindowTree()
    {
        if (system != nullptr)
            system->SetRootWindow(nullptr);
    }

    Bench::GUISystemEngine engine{PELORIN_MEDIA_ROOT, "guisystem-touch", {}};
    GUISystem* system = nullptr;
    GUIWindow* root = nullptr;
};

// What a hit test reads of a window.
struct Record
{
    Rect rect;
    Rect pierceArea;
    bool visible;
    bool touchable;
    bool enabled;
    const GUIWindow* window;
};

// The windows below parent in the order the target search meets them: front-most first, each
// window's descendants before the window.
void flatten(const GUIWindow& parent, std::vector<Record>& records)
{
    const GUIWindow::WindowList& drawList = parent.GetDrawList();
    for (auto at = drawList.rbegin(); at != drawList.rend(); ++at)
    {
        const GUIWindow& each = **at;
        flatten(each, records);
        records.push_back({each.GetUnclippedOuterRect(), each.getPierceArea(), each.IsVisible(), each.IsTouchable(),
                           each.IsEnabled(), &each});
    }
}

// The window's own test, cheapest rejection first as a search over many windows wants it.
const GUIWindow* bruteForceTarget(const std::vector<Record>& records, const Vector2& point, float margin)
{
    for (const Record& record : records)
    {
        if (!record.visible || !record.touchable || !record.enabled)
            continue;
        const Rect& r = record.rect;
        if (!Rect(r.left - margin, r.top - margin, r.right + margin, r.bottom + margin).contains(point.x, point.y))
            continue;
        if (!(r.getWidth() > 0.0f && r.getHeight() > 0.0f))
            continue;
        const Rect& pierce = record.pierceArea;
        if (pierce.getWidth() > 0.0f && pierce.getHeight() > 0.0f && pierce.contains(point.x, point.y))
            continue;
        return record.window;
    }
    return nullptr;
}

void bruteForceHitTest(benchmark::State& state, bool clipPanels)
{
    WindowTree tree(clipPanels);
    if (tree.system == nullptr)
    {
        state.SkipWithError("no EGL display, or no engine programs");
        return;
    }
    std::vector<Record> records;
    flatten(*tree.root, records);
    const std::vector<Vector2> path = fingerPath();
    // The reference finds the windows the routing finds.
    for (const Vector2& point : path)
        if (bruteForceTarget(records, point, 0.0f) != tree.system->GetTargetGUIWindow(point))
        {
            state.SkipWithError("the flat list and the tree disagree on a target");
            return;
        }
    for (auto _ : state)
        for (const Vector2& point : path)
            benchmark::DoNotOptimize(bruteForceTarget(records, point, tree.system->getHitTestOffset()));
    state.counters["windows"] = double(records.size() + 1);
}

void routeTouchMoves(benchmark::State& state, bool clipPanels)
{
    WindowTree tree(clipPanels);
    if (tree.system == nullptr)
    {
        state.SkipWithError("no EGL display, or no engine programs");
        return;
    }
    const std::vector<Vector2> path = fingerPath();
    Touch touch(0, 1, path.front(), tree.system->GetTargetGUIWindow(path.front()));
    for (auto _ : state)
        for (const Vector2& point : path)
        {
            touch.moveTo(point);
            tree.system->handleTouchMove(&touch, GUISystem::TouchPhaseMove);
        }
    benchmark::DoNotOptimize(touch.getWindow());
}

BENCHMARK_CAPTURE(bruteForceHitTest, clipped, true)->Name("TouchMoves/reference");
BENCHMARK_CAPTURE(routeTouchMoves, clipped, true)->Name("TouchMoves/ours");
BENCHMARK_CAPTURE(bruteForceHitTest, unclipped, false)->Name("TouchMovesUnclipped/reference");
BENCHMARK_CAPTURE(routeTouchMoves, unclipped, false)->Name("TouchMovesUnclipped/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Touch routing / brute-force hit test time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
