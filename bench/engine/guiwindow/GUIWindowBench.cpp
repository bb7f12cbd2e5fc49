/*
 * Measures how long a resize of the root takes to reach 10,000 descendants. One benchmark keeps
 * the tree as a vector of records and recomputes each of them in a single pass; the other builds
 * the same tree from engine windows and only sets the root's width. Both take their areas from the
 * same helpers and finish a pass by summing the right edges, so each rectangle has to be up to
 * date before the pass ends.
 */
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/UDimMath.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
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
    // Branch 1 runs from 0.01 to 0.02 of the root's width. In the records that is 19.2 pixels of
    // 1920, cut to 19, or 12.8 of 1280, cut to 12.
    return URect(UDim(float(i) / Branches, 0), UDim(0, 4), UDim(float(i + 1) / Branches, 0), UDim(1, -4));
}
URect leafArea(int j)
{
    return URect(UDim(0, 1), UDim(float(j) / Leaves, 0), UDim(1, -1), UDim(float(j + 1) / Leaves, 0));
}

// Alternates the root between two widths, so every run changes every window's size.
float rootWidth(std::int64_t iteration) { return iteration % 2 == 0 ? 1920.0f : 1280.0f; }

// What a window's layout reads: its area, its pixel limits (0 for none above) and its alignments.
struct Record
{
    URect area;
    // Index of the parent's record, or -1 for the root. It has to be lower than the record's own
    // index, because the layout pass reads the parent's rect of the same pass.
    int parent;
    std::int32_t minWidth = 0;
    std::int32_t maxWidth = 0;
    std::int32_t minHeight = 0;
    std::int32_t maxHeight = 0;
    std::int32_t horzAlign = 0;
    std::int32_t vertAlign = 0;
    float width = 0;
    float height = 0;
    Rect rect{};
};

// The minimum is applied last and wins over a smaller maximum: 50 pixels with limits 80 and 60
// give 80.
float clamped(float pixels, std::int32_t minimum, std::int32_t maximum)
{
    const float upper = maximum == 0 ? float(INT_MAX) : float(maximum);
    return std::max(float(minimum), std::min(pixels, upper));
}

// The edge in pixels, moved by a centre (1) or far (2) alignment of the window's length.
float alignedEdge(const UDim& edge, float start, float length, std::int32_t alignment, float pixels)
{
    // With a length of 100 and a window of 40 pixels, centre adds 30 and far adds 60; other
    // values, such as the default 0, add nothing.
    float f = absoluteOf(edge, length) + start;
    if (alignment == 1)
        f += (length - pixels) * 0.5f;
    else if (alignment == 2)
        f += length - pixels;
    return roundPixel(f);
}

void layoutRecords(benchmark::State& state)
{
    std::vector<Record> records;
    records.push_back({URect(UDim(0, 0), UDim(0, 0), UDim(0, 1920), UDim(0, 1080)), -1});
    for (int i = 0; i < Branches; ++i)
    {
        // Taken before the push, so it is the index the branch is about to get: 1 for the first,
        // 101 for the second. Its leaves store it as their parent.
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
            // The root has no parent to measure against. Its area uses offsets alone, with scales
            // of 0, so an empty extent serves.
            const Rect extent = record.parent < 0 ? Rect() : records[std::size_t(record.parent)].rect;
            const UVector2 size = record.area.getSize();
            // Sizes are truncated while edges are rounded, and the size comes first because
            // alignment needs it.
            record.width = clamped(std::trunc(absoluteOf(size.x, extent.getWidth())), record.minWidth, record.maxWidth);
            record.height =
                clamped(std::trunc(absoluteOf(size.y, extent.getHeight())), record.minHeight, record.maxHeight);
            const float x =
                alignedEdge(record.area.min.x, extent.left, extent.getWidth(), record.horzAlign, record.width);
            const float y =
                alignedEdge(record.area.min.y, extent.top, extent.getHeight(), record.vertAlign, record.height);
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
        // Attached before its area is set, so the area is resolved against the real parent.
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
        // The only change in a pass; everything below the root has to follow from it.
        root->SetWidth(UDim(0, rootWidth(iteration++)));
        float sum = 0;
        for (const GUIWindow* window : windows)
            sum += window->GetUnclippedOuterRect().right;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows"] = double(windows.size());
    // The library may call this function again, and that call creates the manager anew.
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
