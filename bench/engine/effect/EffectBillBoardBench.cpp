// One frame of billboard layers: updateRenderQueue of effects holding 1,000 2D and 10,000 3D
// billboards (drawing excluded, the lists recycled), against a plain loop that computes the same
// corners and writes the same vertices into one array. Target: at most 1.5.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Matrix4.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int kLayersPerEffect = 100;
constexpr int k2DEffects = 10;
constexpr int k3DEffects = 100;

using BillBoardWorld = Bench::EffectBenchWorld;

BillBoardWorld* billBoardWorld()
{
    static BillBoardWorld* world = []() -> BillBoardWorld* {
        if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
            return nullptr;
        auto* made = new BillBoardWorld;
        for (const auto& [type, count] : {std::pair{1u, k2DEffects}, std::pair{2u, k3DEffects}})
            made->addEffects(Bench::effectFile(type, kLayersPerEffect, [](EffectLayer*) {}), count);
        return made;
    }();
    return world;
}

void effectFrame(BillBoardWorld& world)
{
    for (const auto& effect : world.effects)
        effect->updateRenderQueue();
    EffectSystemManager::Instance()->prepareRenderLists();
}

// One frame queues a quad for every layer: each 2D one in a small renderable of its own, each
// 3D one as a depth-sorted quad. A layer that never plays would make the frame look cheap.
bool everyLayerQueues(BillBoardWorld& world)
{
    for (const auto& effect : world.effects)
        effect->updateRenderQueue();
    EffectSystemManager* manager = EffectSystemManager::Instance();
    std::size_t sortedQuads = 0;
    for (const auto& entry : manager->getMainMap())
        sortedQuads += entry.second->getSortedQuads().size();
    const bool all = manager->getSmallMap().size() == std::size_t(k2DEffects) * kLayersPerEffect &&
                     sortedQuads == std::size_t(k3DEffects) * kLayersPerEffect;
    manager->prepareRenderLists();
    return all;
}

// The same quads by hand: the camera-facing ones, then the oriented ones with their depth.
struct PlainQuads
{
    std::vector<EffectVertexFmt> vertices;
    std::vector<float> depths;

    void frame(BillBoardWorld& world)
    {
        const Matrix4& w = world.node.getWorldMatrix();
        const Quaternion& q = world.camera->getOrientation();
        const Vector3 right = q.rotate(Vector3::UNIT_X);
        const Vector3 up = q.rotate(Vector3::UNIT_Y);
        const Vector3 eye = world.camera->getPosition();
        const Vector3 forward = world.camera->getDirection().normalisedCopy();
        std::size_t v = 0;
        std::size_t d = 0;
        for (int e = 0; e < k2DEffects; ++e)
        {
            for (int i = 0; i < kLayersPerEffect; ++i)
            {
                const Vector3 p = Bench::effectLayerPlace(i);
                Vector3 r = right;
                Vector3 u = up;
                const float degrees = Bench::effectLayerTurn(i);
                if (std::fabs(degrees) > 1.0f)
                {
                    Vector3 view = p - eye;
                    view.normalise();
                    const float half = degrees * 0.01745329f * 0.5f;
                    const Quaternion turn(std::cos(half), -std::sin(half) * view.x, -std::sin(half) * view.y,
                                          -std::sin(half) * view.z);
                    r = turn.rotate(r);
                    u = turn.rotate(u);
                }
                const Vector3 corners[4] = {p - r * 0.5f - u * 0.5f, p - r * 0.5f + u * 0.5f, p + r * 0.5f - u * 0.5f,
                                            p + r * 0.5f + u * 0.5f};
                const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
                for (int c = 0; c < 4; ++c)
                {
                    const Vector3 placed = w.transformAffine(corners[c]);
                    vertices[v++] = {placed.x, placed.y, placed.z, 0xFFFFFFFFu, uvs[c][0], uvs[c][1]};
                }
            }
        }
        for (int e = 0; e < k3DEffects; ++e)
        {
            for (int i = 0; i < kLayersPerEffect; ++i)
            {
                const float degrees = Bench::effectLayerTurn(i);
                const float half = std::fabs(degrees) > 1.0f ? degrees * 0.01745329f * 0.5f : 0.0f;
                Matrix4 m;
                m.fromQuaternion(Quaternion(std::cos(half), 0.0f, 0.0f, std::sin(half)));
                m.setTranslation(Bench::effectLayerPlace(i));
                m = m * w;
                const Vector3 corners[4] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
                const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
                Vector3 centre(0.0f);
                for (int c = 0; c < 4; ++c)
                {
                    const Vector3 placed = m.transformAffine(corners[c]);
                    centre += placed;
                    vertices[v++] = {placed.x, placed.y, placed.z, 0xFFFFFFFFu, uvs[c][0], uvs[c][1]};
                }
                Vector3 toQuad = centre * 0.25f - eye;
                float depth = toQuad.length();
                toQuad.normalise();
                if (!(toQuad.dot(forward) > 0.0f))
                    depth = 1000.0f;
                depths[d++] = depth;
            }
        }
    }
};

void BillBoardFrameVersusPlainLoop(benchmark::State& state)
{
    BillBoardWorld* world = billBoardWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL context or no engine programs");
        return;
    }
    if (!everyLayerQueues(*world))
    {
        state.SkipWithError("not every layer queues its quad");
        return;
    }
    PlainQuads plain;
    const std::size_t quads = std::size_t(k2DEffects + k3DEffects) * kLayersPerEffect;
    plain.vertices.resize(quads * 4);
    plain.depths.resize(quads);
    effectFrame(*world);
    plain.frame(*world);
    Bench::timeSideBySide(
        state, 1, [&](int) { effectFrame(*world); },
        [&](int) {
            plain.frame(*world);
            benchmark::DoNotOptimize(plain.vertices.data());
            benchmark::DoNotOptimize(plain.depths.data());
        },
        [] {});
}

BENCHMARK(BillBoardFrameVersusPlainLoop)->Unit(benchmark::kMicrosecond);
}
