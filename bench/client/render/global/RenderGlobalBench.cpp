// The render global's own work in a frame of the block sky at noon: sky visibility, the two sky
// planes, sun and moon, no sunrise glow, the poison circle, an empty object pass and the frame
// end, against a hand-written pass that does the same sky arithmetic and node writes on plain
// scene nodes. Target: at most 0.1 ms a frame on one core.
#include "bench/support/GameScriptEngine.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"
#include "client/render/global/RenderGlobal.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float Partial = 0.5f;

// A client world object with a world at noon, its viewer placed, and the engine objects the
// render global draws into.
struct SkyScene
{
    explicit SkyScene(Bench::MediaResources& media)
    {
        root = ZEPH::Root::create();
        // The root has no folders of its own here: the sky's programs and textures come from the
        // media tree, as in a game.
        ZEPH::ResourceRootPaths::setCurrent(&media);
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "bench";
        quadron->init();
        quadron->initWorld("", Bench::gameScriptEngine());
        quadron->world->setWorldTime(6000.0);
        quadron->setViewerPosNow(ZEPH::Vector3(8.5f, 70.5f, -3.25f));
        global = std::make_unique<QUADRON::RenderGlobal>(quadron);
        ZEPH::SceneNode* sceneRoot = ZEPH::SceneManager::Instance()->getRootSceneNode();
        for (ZEPH::SceneNode*& node : nodes)
            node = sceneRoot != nullptr ? sceneRoot->createChild() : new ZEPH::SceneNode();
    }

    void frameOurs(std::uint64_t stamp)
    {
        global->beginFrame();
        global->updateSkyVisibility();
        global->updateBlockSky(Partial);
        global->updateSunAndMoon(Partial);
        global->renderSunriseGlow(Partial);
        global->renderPoisonCircle(Partial, stamp);
        global->changeActorPositions(Partial);
        global->renderObjects(eye(), nullptr, 0.016f, Partial);
        global->endFrame();
    }

    // The same world queries, colour and orientation arithmetic and node writes, inline.
    void frameReference()
    {
        for (int i = 0; i < 4; ++i)
            nodes[i]->setVisible(true);
        nodes[4]->setVisible(false);
        const QUADRON::WorldClient& world = *quadron->world;
        const ZEPH::Vector3 position = eye();
        const ZEPH::Color sky = world.getSkyColor(position, Partial);
        upper = ZEPH::Vector4(sky.r, sky.g, sky.b, sky.a);
        nodes[0]->setWorldPosition(position);
        lower = ZEPH::Vector4(sky.r * 0.2f + 0.04f, sky.g * 0.2f + 0.04f, sky.b * 0.6f + 0.1f, 1.0f);
        nodes[1]->setWorldPosition(
            ZEPH::Vector3(position.x, std::min(world.getHorizon() + 16.0f, -1.0f), position.z));
        const float half = world.getSunAngle(Partial) * 3.14159265f;
        const float quarter = -3.14159265f / 4.0f;
        // R(Y, -90) x R(X, a x 360) written out.
        const ZEPH::Quaternion orientation(std::cos(quarter) * std::cos(half), std::cos(quarter) * std::sin(half),
                                           std::sin(quarter) * std::cos(half), -std::sin(quarter) * std::sin(half));
        for (int i = 2; i < 4; ++i)
        {
            nodes[i]->setWorldOrientation(orientation);
            nodes[i]->setWorldPosition(position);
        }
        QUADRON::WorldClient& writable = *quadron->world;
        if (writable.getProvider().getSunriseColor(world.getSunAngle(Partial), Partial) == nullptr)
            nodes[5]->setVisible(false);
        benchmark::DoNotOptimize(upper);
        benchmark::DoNotOptimize(lower);
    }

    ZEPH::Vector3 eye() const { return quadron->viewerRenderPos(Partial); }

    ZEPH::Root* root = nullptr;
    QUADRON::Quadron* quadron = nullptr;
    std::unique_ptr<QUADRON::RenderGlobal> global;
    ZEPH::SceneNode* nodes[6] = {};
    ZEPH::Vector4 upper;
    ZEPH::Vector4 lower;
};

SkyScene* skyScene(benchmark::State& state)
{
    // Made before the renderer, as a game's root sets its resources up first.
    static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "render-global-bench");
    if (Bench::headlessRenderer() == nullptr || !media.loadEnginePrograms())
    {
        state.SkipWithError("no EGL context or no engine programs");
        return nullptr;
    }
    static SkyScene scene(media);
    return &scene;
}

void frameOurs(benchmark::State& state)
{
    SkyScene* scene = skyScene(state);
    if (scene == nullptr)
        return;
    std::uint64_t stamp = 1;
    for (auto _ : state)
        scene->frameOurs(stamp += 16);
}

void frameReference(benchmark::State& state)
{
    SkyScene* scene = skyScene(state);
    if (scene == nullptr)
        return;
    for (auto _ : state)
        scene->frameReference();
}
}

BENCHMARK(frameReference)->Name("RenderGlobalFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("RenderGlobalFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of the render global's frame / a hand-written sky pass (at most 0.1 ms a "
                                  "frame)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
