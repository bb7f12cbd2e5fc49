// One frame of billboard layers: updateRenderQueue of effects holding 1,000 2D and 10,000 3D
// billboards (drawing excluded, the lists recycled), against a plain loop over one record a
// billboard that computes the same corners and writes the same vertices, indices and sort keys
// into flat arrays. Target: at most 1.5.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Sets up one persistent world of effects, checks once that all their layers really queue quads,
// then times the engine's frame against PlainQuads::frame. Both sides use the same node, camera,
// places and turns, so they face equal geometry. The plain side keeps its camera-facing quads
// first and its oriented quads after them in shared output arrays. Each side runs one untimed
// frame before the measurement.
constexpr int kLayersPerEffect = 100;
constexpr int k2DEffects = 10;
constexpr int k3DEffects = 100;

using BillBoardWorld = Bench::EffectBenchWorld;

// The lambda runs once, so a failed setup is remembered as null and not tried again. A world that
// was made stays alive until the process ends.
BillBoardWorld* billBoardWorld()
{
    static BillBoardWorld* world = []() -> BillBoardWorld* {
        // This has to succeed before any effect is built, since it readies the media, the engine
        // programs and the effect manager's renderer.
        if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
            return nullptr;
        auto* made = new BillBoardWorld;
        // Type 1 makes the 2D layers and type 2 the 3D ones. The file for each type is written
        // once and imported count times: 10 effects of 100 layers give 1,000 billboards, and 100
        // effects give 10,000.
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
    // Sorted quads can be spread over several entries of the main map, so their counts are summed
    // before the comparison with 10,000.
    for (const auto& entry : manager->getMainMap())
        sortedQuads += entry.second->getSortedQuads().size();
    const bool all = manager->getSmallMap().size() == std::size_t(k2DEffects) * kLayersPerEffect &&
                     sortedQuads == std::size_t(k3DEffects) * kLayersPerEffect;
    // Runs after the counting, so the quads queued for this check are recycled and the next frame
    // starts as effectFrame leaves it.
    manager->prepareRenderLists();
    return all;
}

// The same quads by hand, from the records a user would keep of each billboard (what the
// layers read of theirs: place, turn, orientation, scale, colour, size and texture rectangle):
// the camera-facing ones with their indices and sort distance, then the oriented ones with their
// depth.
struct PlainBillBoard
{
    Vector3 position;
    Quaternion orientation;
    float turnDegrees = 0.0f;
    float scale = 1.0f;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    float width = 1.0f;
    float height = 1.0f;
    float centreWidth = 0.5f;
    float centreHeight = 0.5f;
    // Left u, top v, right u, bottom v.
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

struct PlainQuads
{
    std::vector<PlainBillBoard> facing;
    std::vector<PlainBillBoard> oriented;
    std::vector<EffectVertexFmt> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<float> depths;

    PlainQuads()
    {
        for (auto [list, count] : {std::pair{&facing, k2DEffects}, std::pair{&oriented, k3DEffects}})
            for (int e = 0; e < count; ++e)
                for (int i = 0; i < kLayersPerEffect; ++i)
                {
                    // Fields not set here keep their defaults: a white unit quad, centred, showing
                    // the whole texture. The index i restarts for each effect, so effects repeat
                    // the same 100 places, as the imported files do.
                    PlainBillBoard& b = list->emplace_back();
                    b.position = Bench::effectLayerPlace(i);
                    b.turnDegrees = Bench::effectLayerTurn(i);
                }
        const std::size_t quads = facing.size() + oriented.size();
        // All output is sized once, so frame() only writes by index and allocates nothing: 44,000
        // vertices and 11,000 depths, but 6,000 indices, because only the camera-facing quads get
        // them.
        vertices.resize(quads * 4);
        indices.resize(facing.size() * 6);
        depths.resize(quads);
    }

    static void writeCorners(const PlainBillBoard& b, const Vector3 (&placed)[4], EffectVertexFmt* out)
    {
        const std::uint32_t colour = b.colour.getAsABGR();
        // The order is left bottom, left top, right bottom, right top. Both corner arrays in
        // frame() must follow it, or the texture would be twisted on the quad.
        const float uvs[4][2] = {{b.rect[0], b.rect[3]}, {b.rect[0], b.rect[1]}, {b.rect[2], b.rect[3]}, {b.rect[2], b.rect[1]}};
        for (int c = 0; c < 4; ++c)
            out[c] = {placed[c].x, placed[c].y, placed[c].z, colour, uvs[c][0], uvs[c][1]};
    }

    void frame(BillBoardWorld& world)
    {
        const Matrix4& w = world.node.getWorldMatrix();
        const Quaternion& q = world.camera->getOrientation();
        // The camera's axes are the same for all facing quads, so they are worked out once per
        // frame, outside the loop.
        const Vector3 right = q.rotate(Vector3::UNIT_X);
        const Vector3 up = q.rotate(Vector3::UNIT_Y);
        const Vector3 eye = world.camera->getPosition();
        const Vector3 forward = world.camera->getDirection().normalisedCopy();
        // The effects keep their file's order: each camera-facing quad sorts at its node's distance.
        const float nodeDistance = world.node.getWorldPosition().distance(eye);
        std::size_t v = 0;
        std::size_t d = 0;
        for (std::size_t n = 0; n < facing.size(); ++n)
        {
            const PlainBillBoard& b = facing[n];
            const Vector3& p = b.position;
            Vector3 r = right;
            Vector3 u = up;
            // Turns of one degree or less are skipped. The test places turn by 0, 10, 20, 30 or 40
            // degrees, so one quad in five takes the short way.
            if (std::fabs(b.turnDegrees) > 1.0f)
            {
                Vector3 view = p - eye;
                view.normalise();
                // A quaternion needs half the angle in radians: 40 degrees gives 40 * 0.01745329 *
                // 0.5, about 0.349. The negated sines turn the quad the opposite way about the
                // view direction.
                const float half = b.turnDegrees * 0.01745329f * 0.5f;
                const Quaternion turn(std::cos(half), -std::sin(half) * view.x, -std::sin(half) * view.y,
                                      -std::sin(half) * view.z);
                r = turn.rotate(r);
                u = turn.rotate(u);
            }
            const float width = b.width * b.scale;
            const float height = b.height * b.scale;
            // The centre fractions place the pivot inside the quad. With width 1 and centre 0.5
            // the edges lie at -0.5 and 0.5; with centre 0 the left edge would lie on the position
            // itself.
            const Vector3 left = r * (-b.centreWidth * width);
            const Vector3 toRight = r * ((1.0f - b.centreWidth) * width);
            const Vector3 down = u * (-b.centreHeight * height);
            const Vector3 toUp = u * ((1.0f - b.centreHeight) * height);
            const Vector3 corners[4] = {p + left + down, p + left + toUp, p + toRight + down, p + toRight + toUp};
            Vector3 placed[4];
            for (int c = 0; c < 4; ++c)
                placed[c] = w.transformAffine(corners[c]);
            writeCorners(b, placed, &vertices[v]);
            // The mask keeps the first vertex within 16 bits. With 1,000 facing quads the highest
            // is 999 * 4 = 3996, so nothing wraps here.
            const auto first = static_cast<std::uint16_t>((n * 4) & 0xFFFF);
            // Two triangles share the edge between the second and third corners: quad 1 gets 4, 5,
            // 6 and 6, 5, 7.
            const std::uint16_t quad[6] = {first, std::uint16_t(first + 1), std::uint16_t(first + 2),
                                           std::uint16_t(first + 2), std::uint16_t(first + 1), std::uint16_t(first + 3)};
            std::copy(std::begin(quad), std::end(quad), &indices[n * 6]);
            v += 4;
            depths[d++] = nodeDistance;
        }
        for (const PlainBillBoard& b : oriented)
        {
            // Below the threshold the half angle is 0, which makes the turn an identity
            // quaternion, so this path needs no separate branch.
            const float half = std::fabs(b.turnDegrees) > 1.0f ? b.turnDegrees * 0.01745329f * 0.5f : 0.0f;
            Matrix4 m;
            m.fromQuaternion(Quaternion(std::cos(half), 0.0f, 0.0f, std::sin(half)) * b.orientation);
            m.setTranslation(b.position);
            // Placement and node matrix are combined once per quad, so each corner costs one
            // transform instead of two.
            m = m * w;
            const float left = -b.width * b.centreWidth * b.scale;
            const float right = (1.0f - b.centreWidth) * b.width * b.scale;
            const float bottom = -b.height * b.centreHeight * b.scale;
            const float top = (1.0f - b.centreHeight) * b.height * b.scale;
            const Vector3 corners[4] = {{left, bottom, 0}, {left, top, 0}, {right, bottom, 0}, {right, top, 0}};
            Vector3 placed[4];
            Vector3 centre(0.0f);
            for (int c = 0; c < 4; ++c)
            {
                placed[c] = m.transformAffine(corners[c]);
                centre += placed[c];
            }
            writeCorners(b, placed, &vertices[v]);
            v += 4;
            const Vector3 toQuad = centre * 0.25f - eye;
            // The summed corners times 0.25 give the quad's middle. If that is not in front of the
            // eye, the depth is a fixed 1000: a quad 3 units behind sorts at 1000, not at 3.
            depths[d++] = toQuad.dot(forward) > 0.0f ? toQuad.length() : 1000.0f;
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
    // Checked before any timing, so a world with idle layers reports an error instead of a
    // flattering ratio.
    if (!everyLayerQueues(*world))
    {
        state.SkipWithError("not every layer queues its quad");
        return;
    }
    PlainQuads plain;
    // One untimed frame on each side keeps first-use costs, such as lists growing to their full
    // size, out of the measurement.
    effectFrame(*world);
    plain.frame(*world);
    Bench::timeSideBySide(
        state, 1, [&](int) { effectFrame(*world); },
        [&](int) {
            plain.frame(*world);
            // Handing out the array addresses keeps the compiler from treating the plain loop's
            // results as unused.
            benchmark::DoNotOptimize(plain.vertices.data());
            benchmark::DoNotOptimize(plain.indices.data());
            benchmark::DoNotOptimize(plain.depths.data());
        },
        [] {});
}

BENCHMARK(BillBoardFrameVersusPlainLoop)->Unit(benchmark::kMicrosecond);
}
