/*
 * Builds one window tree in memory, writes it to disk as JSON and in a binary form, and times
 * loading each. The tree is the single source of both files, so the loaders get the same windows
 * and property values. Every benchmark makes its own folder and managers before its loop. Each
 * pass then loads or parses once and discards the windows it made, so the next starts from an
 * empty manager and the discarding is part of the time on every side.
 */
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include "rapidjson/document.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Loading a layout of 500 windows: the JSON layout against RapidJSON parsing the same file plus
// 500 bare window creations, and its binary twin against the JSON layout and against that
// RapidJSON load, what a program would use instead of either.
namespace
{
using namespace ZEPH;

constexpr int Panels = 19;
constexpr int LeavesPerPanel = 25;
// With the root and the panels' leaves, 500 windows.
constexpr int LeavesOfRoot = 5;

// Keeps properties by number, as the binary form writes them; the JSON form looks up the name for
// each.
struct Window
{
    std::string name;
    std::vector<std::pair<int, std::string>> properties;
    std::vector<Window> children;
};

// Ids and names of the properties a layout window typically carries.
const std::pair<int, const char*> kNames[] = {{7, "Area"}, {14, "Text"}, {23, "BackgroundColor"}, {18, "Touchable"}};

// Index 3 gives the area {{0,3},{0,3},{0.5,0},{0,40}}, the text "item 3" and an alpha of 0.5; even
// indices get 1. The values go into the JSON unescaped, so they must hold no quotes or
// backslashes.
Window makeWindow(const std::string& name, int index)
{
    const std::string offset = std::to_string(index % 40);
    return {name,
            {{7, "{{0," + offset + "},{0," + offset + "},{0.5,0},{0,40}}"},
             {14, "item " + std::to_string(index)},
             {23, "0.1 0.2 0.3 " + std::string(index % 2 == 0 ? "1" : "0.5")},
             {18, "false"}},
            {}};
}

Window makeLayout()
{
    Window root = makeWindow("root", 0);
    for (int i = 0; i < Panels; ++i)
    {
        Window panel = makeWindow("panel" + std::to_string(i), i);
        for (int j = 0; j < LeavesPerPanel; ++j)
            panel.children.push_back(makeWindow("leaf" + std::to_string(i) + "_" + std::to_string(j), j));
        root.children.push_back(std::move(panel));
    }
    for (int j = 0; j < LeavesOfRoot; ++j)
        root.children.push_back(makeWindow("leaf" + std::to_string(j), j));
    return root;
}

// Counts the window itself and everything below it: 1 + 19 × (1 + 25) + 5 = 500 for the layout
// built above.
int windowCount(const Window& window)
{
    int count = 1;
    for (const Window& child : window.children)
        count += windowCount(child);
    return count;
}

// Falls back to an empty name for an id that is not in kNames, so a property added to makeWindow
// needs an entry there as well.
std::string nameOf(int id)
{
    for (const auto& [each, name] : kNames)
        if (each == id)
            return name;
    return std::string();
}

// Calls itself for the children and leaves out the "Window" array when there are none.
std::string jsonRecord(const Window& window)
{
    std::string text = "{\"Type\": \"DefaultWindow\", \"Name\": \"" + window.name + "\", \"Property\": [";
    for (std::size_t i = 0; i < window.properties.size(); ++i)
        text += std::string(i == 0 ? "" : ", ") + "{\"Name\": \"" + nameOf(window.properties[i].first) +
                "\", \"Value\": \"" + window.properties[i].second + "\"}";
    text += "]";
    if (!window.children.empty())
    {
        text += ", \"Window\": [";
        for (std::size_t i = 0; i < window.children.size(); ++i)
            text += (i == 0 ? "" : ", ") + jsonRecord(window.children[i]);
        text += "]";
    }
    return text + "}";
}

// Writes the low byte first: 500 becomes F4 01. Anything above 65535 loses its upper bits, which
// limits string lengths and counts alike.
void putU16(std::string& out, std::size_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

// The length counts bytes, and no terminator follows: "root" is 04 00 and four characters.
void putString(std::string& out, const std::string& text)
{
    putU16(out, text.size());
    out += text;
}

// Writes the properties, the child count and then each child. A window's own name is not part of
// its record but stands before it, written by whoever calls this; for the root that is the
// LayoutFolder constructor.
void binaryRecord(std::string& out, const Window& window)
{
    putU16(out, window.properties.size());
    for (const auto& [id, value] : window.properties)
    {
        putU16(out, static_cast<std::size_t>(id));
        putString(out, value);
    }
    putU16(out, window.children.size());
    for (const Window& child : window.children)
    {
        putU16(out, 1);
        putString(out, child.name);
        binaryRecord(out, child);
    }
}

// The two layout files in a folder of their own, the resource lookup pointed at it.
class LayoutFolder
{
public:
    LayoutFolder()
    {
        const Window layout = makeLayout();
        m_nWindows = windowCount(layout);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before anything can load it.
        std::ofstream(m_folder / "layout.json", std::ios::binary)
            << "{\"Dialog\": {\"Window\": " + jsonRecord(layout) + "}}";
        std::string binary;
        putU16(binary, 0);
        putU16(binary, 1);
        putString(binary, layout.name);
        binaryRecord(binary, layout);
        std::ofstream(m_folder / "layout.binary", std::ios::binary) << binary;
        m_roots = std::make_unique<Bench::BenchRootPaths>(String(m_folder.string().c_str()));
        m_files = std::make_unique<FileResourceManager>("bench");
        m_manager = Singleton<GUIWindowManager>::create();
    }
    ~LayoutFolder()
    {
        // Undoes the constructor in reverse. The scratch folder, the first member, goes after this
        // body, once nothing looks files up in it.
        Singleton<GUIWindowManager>::destroy();
        m_files.reset();
        m_roots.reset();
    }

    GUIWindowManager& manager() { return *m_manager; }
    int windows() const { return m_nWindows; }
    // Called at the end of every pass. Without it windows would pile up, and later passes would
    // run with more of them alive than earlier ones.
    void forget()
    {
        m_manager->DestroyAllGUIWindows();
        m_manager->CleanDeadPool();
    }

private:
    Bench::ScratchFolder m_folder{"bench-layout"};
    int m_nWindows = 0;
    std::unique_ptr<Bench::BenchRootPaths> m_roots;
    std::unique_ptr<FileResourceManager> m_files;
    GUIWindowManager* m_manager = nullptr;
};

void parseAndCreate(benchmark::State& state)
{
    LayoutFolder folder;
    for (auto _ : state)
    {
        std::unique_ptr<DataStream> stream = FileResourceManager::Instance()->openResource("layout.json");
        const String text = stream->readAllAsString();
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
        // The windows get no parent and no properties, and nothing is read from the document for
        // them. The reference thus covers reading, parsing and creating, but not applying the
        // layout.
        for (int i = 0; i < folder.windows(); ++i)
            folder.manager().CreateGUIWindow(GUIWindowTypes::DefaultWindow, "window");
        folder.forget();
    }
}

void loadJSON(benchmark::State& state)
{
    LayoutFolder folder;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(folder.manager().LoadWindowFromJSON("layout.json"));
        folder.forget();
    }
    state.counters["windows"] = folder.windows();
}

void loadBinary(benchmark::State& state)
{
    LayoutFolder folder;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(folder.manager().LoadWindowFromBinary("layout.binary"));
        folder.forget();
    }
}

BENCHMARK(parseAndCreate)->Name("JSONLayout/reference");
BENCHMARK(loadJSON)->Name("JSONLayout/ours");
// The JSON load is registered a second time, now as the reference for the binary one;
// parseAndCreate likewise serves in two pairs.
BENCHMARK(loadJSON)->Name("BinaryLayout/reference");
BENCHMARK(loadBinary)->Name("BinaryLayout/ours");
BENCHMARK(parseAndCreate)->Name("BinaryLayoutVersusRapidJSON/reference");
BENCHMARK(loadBinary)->Name("BinaryLayoutVersusRapidJSON/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI layout load / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
