// A frame of 2,000 unchanged part models on one mesh, with "enableLazyUpdate" on (the lazy
// path: one comparison, then the entity queued as it stands) against the same frame with it off
// (every model's full update). Target: the lazy frame at most 0.3 times the full one, and at
// most 1 ms on one core.
#include "bench/support/RatioReporter.h"
#include "client/objectrender/PartModel.h"
#include "engine/actor/ActorManager.h"
#include "engine/model/MeshManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int Models = 2000;
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;

// The engine's managers over a game folder of one 24-vertex mesh, and the models on it, each at
// a place of its own.
struct Parts
{
    explicit Parts(bool lazy)
    {
        folder = std::filesystem::temp_directory_path() / ("pelorin-partbench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        ZEPH::MeshRecord record;
        record.vertexCount = 24;
        std::ofstream(folder / "part.mesh", std::ios::binary) << ZEPH::meshStream(2, {record});
        root = ZEPH::Root::create();
        root->setGamePath(folder.string().c_str());
        root->getRenderSettings().world().enableLazyUpdate = lazy;
        files = std::make_unique<ZEPH::FileResourceManager>("partbench");
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize();
        ZEPH::Singleton<ZEPH::ActorManager>::create()->initActorMaterials();
        for (int i = 0; i < Models; ++i)
        {
            models.push_back(std::make_unique<QUADRON::PartModel>("part.mesh", 1, i, 1.0f, 0.0f));
            ZEPH::Matrix4 world;
            world[3] = float(i % 50);
            world[11] = float(i / 50);
            worlds.push_back(world);
        }
        frame();
    }
    ~Parts()
    {
        models.clear();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        files.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    bool frame()
    {
        bool drawn = true;
        for (std::size_t i = 0; i < models.size(); ++i)
            drawn &= models[i]->render(OpaqueWhite, worlds[i], nullptr, false, false, true);
        return drawn;
    }

    std::filesystem::path folder;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::vector<std::unique_ptr<QUADRON::PartModel>> models;
    std::vector<ZEPH::Matrix4> worlds;
};

void runFrames(benchmark::State& state, bool lazy)
{
    Parts parts(lazy);
    for (auto _ : state)
        benchmark::DoNotOptimize(parts.frame());
}

void frameLazy(benchmark::State& state) { runFrames(state, true); }
void frameFull(benchmark::State& state) { runFrames(state, false); }
}

BENCHMARK(frameFull)->Name("PartModelFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameLazy)->Name("PartModelFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of a frame of 2,000 unchanged part models with \"enableLazyUpdate\" on / the "
                                  "same frame with it off (at most 0.3; the lazy frame at most 1 ms)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
