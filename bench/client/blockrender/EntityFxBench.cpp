// One frame of 12,000 live block particles, three full layers (plain particles from
// "particles.png", pieces of a destroyed plant block, breaking pieces of a named sprite): a logic
// tick, then every particle written as a camera-facing quad into the effect renderables. Against
// the same tick (the box moved, the position read from it) and the same quads from a plain
// struct-of-arrays loop into one array, its texture rectangles worked out beforehand. Target: at
// most 1.5 ms on one core and at most 1.5 times the loop. The upload of the written quads is the
// tess manager's and is left out of both.
#include "bench/support/GameScriptEngine.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"
#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/blockrender/EntityFxManager.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <climits>
#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t Plant = 3;
constexpr std::size_t PerLayer = QUADRON::EntityFxManager::MaxParticlesPerLayer;
constexpr float Partial = 0.5f;
// Frames between refills: the longest life of a particle.
constexpr std::int64_t Lifetime = 40;

// A particle of the kind that outlives the benchmark.
template <typename Kind>
class Lasting : public Kind
{
public:
    template <typename... Args>
    explicit Lasting(Args&&... args) : Kind(std::forward<Args>(args)...)
    {
        this->m_nMaxAge = INT_MAX;
    }
};

ZEPH::Vector3 spread(std::size_t i)
{
    return ZEPH::Vector3(float(i % 40) * 0.7f, 64.0f + float(i / 400) * 0.3f, float(i / 40 % 10) * 0.7f);
}

struct ParticleScene
{
    explicit ParticleScene(Bench::MediaResources& media)
    {
        root = ZEPH::Root::create();
        ZEPH::ResourceRootPaths::setCurrent(&media);
        // A game's root has made the image cache before its blocks load: each new block record
        // takes its minimap colour from "debug.png" through it.
        if (ZEPH::ImageManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::ImageManager>::create();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        QUADRON::TextureAtlasRegister* atlases = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::replace();
        auto* atlas = atlases->getTextureAtlas<QUADRON::MemTextureAtlas>("Items", true);
        const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
        atlas->addImage("leaf.png", ZEPH::Image(pixels.data(), 16, 16, 1, ZEPH::PF_RGBA8_UNORM), false);
        // With a game's main script, which the world calls as it goes.
        world = std::make_unique<QUADRON::World>("bench", Bench::gameScriptEngine());
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManagerClient>(world.get()));
        auto& configs = static_cast<QUADRON::BlockConfigManagerClient&>(*world->getBlockConfigManager());
        lua_State* L = world->getLuaState();
        luaL_dostring(L, "return {}");
        configs.loadBlockConfig(L, Plant, -1, false);
        lua_settop(L, 0);
        QUADRON::BlockConfigClient& plant = configs.getClientConfig(Plant, false);
        QUADRON::BlockConfigClient::QuadConfig quad;
        quad.texture = "leaf.png";
        plant.quads = {quad};
        plant.usesFaceTextures = false;

        manager = std::make_unique<QUADRON::EntityFxManager>(world.get());
        camera.position = ZEPH::Vector3(10.0f, 66.0f, 20.0f);
        camera.horizontal = ZEPH::Vector3(0.8f, 0.0f, 0.6f);
        camera.vertical = ZEPH::Vector3(-0.2f, 0.95f, 0.25f);
        sprite = atlases->findSprite("leaf.png");
        refill();
    }

    // Three full layers of new particles, in both forms. A particle lives 40 ticks at the most;
    // ticked for ever its slowing motion would reach denormal floats, which no game frame meets.
    void refill()
    {
        manager->clear();
        const ZEPH::Vector3 still(0.0f, 0.0f, 0.0f);
        // Made as the game makes them, a layer's particles in bursts one after another: a
        // destroyed block's 64 pieces, an eating player's 25 breaking pieces.
        for (std::size_t i = 0; i < PerLayer; ++i)
            manager->addEffect(std::make_unique<Lasting<QUADRON::EntityFx>>(world.get(), spread(i), still));
        for (std::size_t i = 0; i < PerLayer; ++i)
            manager->addEffect(std::make_unique<Lasting<QUADRON::EntityDiggingFX>>(
                world.get(), spread(i / 64 * 64), ZEPH::Vector3(0.1f, 0.2f, -0.1f), Plant, 0));
        for (std::size_t i = 0; i < PerLayer; ++i)
            manager->addEffect(std::make_unique<Lasting<QUADRON::EntityBreakingFX>>(world.get(), spread(i / 25 * 25),
                                                                                  still, "leaf.png"));
        copyIntoArrays();
    }

    void frameOurs()
    {
        manager->updateEffects();
        manager->beginRender();
        manager->renderParticles(nullptr, Partial, camera);
    }

    // The particles' state as the plain loop keeps it.
    void copyIntoArrays()
    {
        for (auto* column : {&position[0], &position[1], &position[2], &previous[0], &previous[1], &previous[2],
                             &motion[0], &motion[1], &motion[2], &boxMin[0], &boxMin[1], &boxMin[2], &boxMax[0],
                             &boxMax[1], &boxMax[2], &gravity, &scale, &uNear, &uFar, &vMin, &vMax})
            column->clear();
        age.clear();
        maxAge.clear();
        colour.clear();
        for (std::size_t layer = 0; layer < 3; ++layer)
            for (const auto& particle : manager->getLayer(layer))
            {
                for (int a = 0; a < 3; ++a)
                {
                    position[a].push_back(particle->getPosition()[a]);
                    previous[a].push_back(particle->getPrevPosition()[a]);
                    motion[a].push_back(particle->getMotion()[a]);
                    boxMin[a].push_back(particle->getBox().vMin[a]);
                    boxMax[a].push_back(particle->getBox().vMax[a]);
                }
                gravity.push_back(particle->getGravity());
                scale.push_back(particle->getScale());
                age.push_back(0);
                maxAge.push_back(INT_MAX);
                colour.push_back(particle->getColourWord());
                const bool piece = layer != 0;
                const float u0 = piece ? sprite->lerpU(particle->getJitterX() / 4.0f) : 0.0f;
                const float u1 = piece ? sprite->lerpU((particle->getJitterX() + 1.0f) / 4.0f) : 0.0624375f;
                const float v0 = piece ? sprite->lerpV(particle->getJitterY() / 4.0f) : 0.0f;
                const float v1 = piece ? sprite->lerpV((particle->getJitterY() + 1.0f) / 4.0f) : 0.0624375f;
                uNear.push_back(layer == 2 ? u0 : u1);
                uFar.push_back(layer == 2 ? u1 : u0);
                vMin.push_back(v0);
                vMax.push_back(v1);
            }
        quads.resize(position[0].size() * 4);
    }

    void frameReference()
    {
        const std::size_t count = position[0].size();
        for (std::size_t i = 0; i < count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                previous[a][i] = position[a][i];
            dead += age[i] >= maxAge[i] ? 1 : 0;
            ++age[i];
            motion[1][i] -= gravity[i] * 0.04f;
            // The same move: the box by the motion, the position from the box.
            for (int a = 0; a < 3; ++a)
            {
                boxMin[a][i] += motion[a][i];
                boxMax[a][i] += motion[a][i];
            }
            position[0][i] = (boxMin[0][i] + boxMax[0][i]) / 2.0f;
            position[1][i] = boxMin[1][i] + 0.1f;
            position[2][i] = (boxMin[2][i] + boxMax[2][i]) / 2.0f;
            for (int a = 0; a < 3; ++a)
                motion[a][i] *= 0.98f;
        }
        const ZEPH::Vector3& h = camera.horizontal;
        const ZEPH::Vector3& w = camera.vertical;
        for (std::size_t i = 0; i < count; ++i)
        {
            const float s = scale[i] * 0.1f;
            const ZEPH::Vector3 p(previous[0][i] + (position[0][i] - previous[0][i]) * Partial - camera.position.x,
                                  previous[1][i] + (position[1][i] - previous[1][i]) * Partial - camera.position.y,
                                  previous[2][i] + (position[2][i] - previous[2][i]) * Partial - camera.position.z);
            const ZEPH::Vector3 r = h * s;
            const ZEPH::Vector3 u = w * s;
            QUADRON::FxQuadVertex* quad = &quads[i * 4];
            const ZEPH::Vector3 c0 = p - r - u;
            const ZEPH::Vector3 c1 = p - r + u;
            const ZEPH::Vector3 c2 = p + r + u;
            const ZEPH::Vector3 c3 = p + r - u;
            quad[0] = {c0.x, c0.y, c0.z, colour[i], uNear[i], vMax[i], 0xFFFFFFFFu};
            quad[1] = {c1.x, c1.y, c1.z, colour[i], uNear[i], vMin[i], 0xFFFFFFFFu};
            quad[2] = {c2.x, c2.y, c2.z, colour[i], uFar[i], vMin[i], 0xFFFFFFFFu};
            quad[3] = {c3.x, c3.y, c3.z, colour[i], uFar[i], vMax[i], 0xFFFFFFFFu};
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }

    ZEPH::Root* root = nullptr;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::EntityFxManager> manager;
    QUADRON::FxCamera camera;
    const QUADRON::AtlasSprite* sprite = nullptr;

    std::vector<float> position[3];
    std::vector<float> previous[3];
    std::vector<float> motion[3];
    std::vector<float> boxMin[3];
    std::vector<float> boxMax[3];
    std::vector<float> gravity;
    std::vector<float> scale;
    std::vector<std::int32_t> age;
    std::vector<std::int32_t> maxAge;
    std::vector<std::uint32_t> colour;
    std::vector<float> uNear;
    std::vector<float> uFar;
    std::vector<float> vMin;
    std::vector<float> vMax;
    std::vector<QUADRON::FxQuadVertex> quads;
    std::size_t dead = 0;
};

ParticleScene* particleScene(benchmark::State& state)
{
    // Made before the renderer, as a game's root sets its resources up first.
    static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "entity-fx-bench");
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL context");
        return nullptr;
    }
    static ParticleScene scene(media);
    return &scene;
}

// Frames of one form; the particles are made anew after each longest life, outside the timing.
template <typename Frame>
ParticleScene* runFrames(benchmark::State& state, Frame frame)
{
    ParticleScene* scene = particleScene(state);
    if (scene == nullptr)
        return nullptr;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        if (++frames % Lifetime == 0)
        {
            state.PauseTiming();
            scene->refill();
            state.ResumeTiming();
        }
        frame(*scene);
    }
    return scene;
}

void frameOurs(benchmark::State& state)
{
    ParticleScene* scene = runFrames(state, [](ParticleScene& s) { s.frameOurs(); });
    if (scene == nullptr)
        return;
    std::uint32_t quads = 0;
    for (const auto* list : {&scene->manager->getActiveRenderables(), &scene->manager->getFullRenderables()})
        for (const ZEPH::FxRenderable* renderable : *list)
            quads += renderable->quadCount;
    state.counters["quads"] = double(quads);
}

void frameReference(benchmark::State& state)
{
    if (ParticleScene* scene = runFrames(state, [](ParticleScene& s) { s.frameReference(); }))
        state.counters["quads"] = double(scene->quads.size() / 4);
}
}

BENCHMARK(frameReference)->Name("ParticleFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("ParticleFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of 12,000 particles ticked and written / the same from plain arrays (at most "
                                  "1.5, and 1.5 ms a frame)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
