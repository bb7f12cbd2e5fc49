// The light-bake data against its anchors, each side in its own benchmark of the same run:
// - GetRecordByNames: 1,000,000 look-ups by names over 10,000 records, against a
//   std::unordered_map keyed by the same two hashes. Target: at most 1.3.
// - LoadBakeFile: a bake file of 10,000 records read into the table, against RapidJSON's parse
//   of the same text alone. Target: at most 1.5.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "client/scene/LightBakeManagerClient.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scenerender/SceneManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using QUADRON::BakeRecord;
using QUADRON::LightBakeManagerClient;

constexpr int kRecords = 10000;
constexpr int kLookups = 1000000;

struct MeshNames
{
    std::uint64_t templateId;
    ZEPH::String mesh;
    ZEPH::String texture;
};

// A game folder with a bake file of kRecords records, written by the manager itself.
class BakeFolder
{
public:
    BakeFolder()
        : m_folder(std::filesystem::temp_directory_path() / ("pelorin-bench-bake-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        m_roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(m_folder.c_str()));
        m_files = std::make_unique<ZEPH::FileResourceManager>("bench");
        ZEPH::Singleton<ZEPH::SceneManager>::create()->setBakeFilename("level.json");
        m_bake = ZEPH::Singleton<LightBakeManagerClient>::create();
        for (int i = 0; i < kRecords; ++i)
        {
            MeshNames& names = m_names.emplace_back();
            names.templateId = 100000 + i / 4;
            names.mesh = ZEPH::String("mesh_") + std::to_string(i % 4).c_str();
            names.texture = ZEPH::String("Textures/part_") + std::to_string(i).c_str() + ".png";
            const std::uint64_t key =
                m_bake->registerRecord(names.templateId, QUADRON::bakeMeshId(names.mesh, names.texture));
            const ZEPH::String page = ZEPH::String("asset/bake/level_") + std::to_string(i % 8).c_str() + ".png";
            m_bake->setBakeResult(key, {0.125f * float(i % 8), 0.0625f}, {0.03125f, 0.03125f}, page);
        }
        m_bake->saveBakeFile();
        ZEPH::FileResourceManager::ReadFileAsText(LightBakeManagerClient::bakeDirectory() + "level.json", m_text);
    }
    ~BakeFolder()
    {
        ZEPH::Singleton<LightBakeManagerClient>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        m_files.reset();
        m_roots.reset();
        std::filesystem::remove_all(m_folder);
    }

    LightBakeManagerClient& bake() { return *m_bake; }
    const std::vector<MeshNames>& names() const { return m_names; }
    const ZEPH::String& text() const { return m_text; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Bench::BenchRootPaths> m_roots;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
    LightBakeManagerClient* m_bake = nullptr;
    std::vector<MeshNames> m_names;
    ZEPH::String m_text;
};

BakeFolder& folder()
{
    static BakeFolder s_folder;
    return s_folder;
}

void getRecordByNamesOurs(benchmark::State& state)
{
    LightBakeManagerClient& bake = folder().bake();
    const std::vector<MeshNames>& names = folder().names();
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            const MeshNames& mesh = names[std::size_t(i) % names.size()];
            benchmark::DoNotOptimize(&bake.getRecordByNames(mesh.templateId, mesh.mesh, mesh.texture));
        }
    }
}

void getRecordByNamesReference(benchmark::State& state)
{
    const std::vector<MeshNames>& names = folder().names();
    std::unordered_map<std::uint64_t, BakeRecord> table;
    for (const MeshNames& mesh : names)
    {
        const std::uint64_t key = QUADRON::bakeRecordKey(mesh.templateId, QUADRON::bakeMeshId(mesh.mesh, mesh.texture));
        table[key].id = key;
    }
    const BakeRecord missing;
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            const MeshNames& mesh = names[std::size_t(i) % names.size()];
            const auto found =
                table.find(QUADRON::bakeRecordKey(mesh.templateId, QUADRON::bakeMeshId(mesh.mesh, mesh.texture)));
            benchmark::DoNotOptimize(found != table.end() ? &found->second : &missing);
        }
    }
}

void loadBakeFileOurs(benchmark::State& state)
{
    LightBakeManagerClient& bake = folder().bake();
    for (auto _ : state)
    {
        bake.loadBakeFile("level.json", false);
        benchmark::DoNotOptimize(bake.recordCount());
    }
    state.counters["records"] = double(bake.recordCount());
}

void loadBakeFileReference(benchmark::State& state)
{
    const ZEPH::String& text = folder().text();
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}

BENCHMARK(getRecordByNamesReference)->Name("GetRecordByNames/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(getRecordByNamesOurs)->Name("GetRecordByNames/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileReference)->Name("LoadBakeFile/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileOurs)->Name("LoadBakeFile/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Light-bake data / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
