#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/UDimMath.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Laying out a window tree after its root is resized, against the same unified-coordinate
// arithmetic over a flat array of plain records in parent-first order.
namespace
{
using namespace ZEPH;

constexpr int Branches = 100;
constexpr int Leaves = 99;

// Child i of Branches side by side, each split into Leaves rows.
URect branchArea(int i)
{
    return URect(UDim(float(i) / Branches, 0), UDim(0, 4), UDim(float(i + 1) / Branches, 0), UDim(1, -4));
}
URect leafArea(int j)
{
    return URect(UDim(0, 1), UDim(float(j) / Leaves, 0), UDim(1, -1), UDim(float(j + 1) / Leaves, 0));
}

// Alternates the root between two widths, so every run changes every window's size.
float rootWidth(std::int64_t iteration) { return iteration % 2 == 0 ? 1920.0f : 1280.0f; }

struct Record
{
    URect area;
    int parent;
    float width = 0;
    float height = 0;
    Rect rect;
};

void layoutRecords(benchmark::State& state)
{
    std::vector<Record> records;
    records.push_back({URect(UDim(0, 0), UDim(0, 0), UDim(0, 1920), UDim(0, 1080)), -1});
    for (int i = 0; i < Branches; ++i)
    {
        const int branch = static_cast<int>(records.size());
        records.push_back({branchArea(i), 0});
        for (int j = 0; j < Leaves; ++j)
            records.push_back({leafArea(j), branch});
    }
    std::int64_t iteration = 0;
    for (auto _ : state)
    {
        records[0].area.max.x = UDim(0, rootWidth(iteration++));
        for (Record& record : records)
        {
            const Rect extent = record.parent < 0 ? Rect() : records[std::size_t(record.parent)].rect;
            const UVector2 size = record.area.getSize();
            record.width = std::trunc(absoluteOf(size.x, extent.getWidth()));
            record.height = std::trunc(absoluteOf(size.y, extent.getHeight()));
            const float x = roundPixel(absoluteOf(record.area.min.x, extent.getWidth()) + extent.left);
            const float y = roundPixel(absoluteOf(record.area.min.y, extent.getHeight()) + extent.top);
            record.rect = Rect(x, y, x + record.width, y + record.height);
        }
        float sum = 0;
        for (const Record& record : records)
            sum += record.rect.right;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows"] = double(records.size());
}

void layoutWindows(benchmark::State& state)
{
    GUIWindowManager* manager = Singleton<GUIWindowManager>::create();
    std::vector<GUIWindow*> windows;
    GUIWindow* root = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
    root->SetArea2(URect(UDim(0, 0), UDim(0, 0), UDim(0, 1920), UDim(0, 1080)));
    windows.push_back(root);
    for (int i = 0; i < Branches; ++i)
    {
        GUIWindow* branch = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "branch");
        root->AddChildWindow(branch, "", -1);
        branch->SetArea2(branchArea(i));
        windows.push_back(branch);
        for (int j = 0; j < Leaves; ++j)
        {
            GUIWindow* leaf = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "leaf");
            branch->AddChildWindow(leaf, "", -1);
            leaf->SetArea2(leafArea(j));
            windows.push_back(leaf);
        }
    }
    std::int64_t iteration = 0;
    for (auto _ : state)
    {
        root->SetWidth(UDim(0, rootWidth(iteration++)));
        float sum = 0;
        for (const GUIWindow* window : windows)
            sum += window->GetUnclippedOuterRect().right;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows"] = double(windows.size());
    Singleton<GUIWindowManager>::destroy();
}

BENCHMARK(layoutRecords)->Name("TreeLayout/reference");
BENCHMARK(layoutWindows)->Name("TreeLayout/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI window layout / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
