// Vertex writing of the mesh layers, each kind in a frame of its own: updateRenderQueue of
// 1,000 columns of 12 segments, 500 paraboloids and 1,000 grids of 8 x 8 (drawing excluded, the
// lists recycled), against plain loops that apply the same matrices to the same cached points and
// write the same vertices and indices into arrays. A frame is played in groups that the pooled
// renderables hold, the lists recycled after each. Target: at most 1.3.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer3DGrid.h"
#include "engine/effect/EffectLayerColumn.h"
#include "engine/effect/EffectLayerParaboloidal.h"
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

// Layers in one effect file. The reference repeats its placement with layer % 50, and the group
// sizes are multiplied by it, so both sides depend on this one value. Layer totals must be
// multiples of 50, because meshWorld divides by it without keeping a remainder.
constexpr int kLayersPerEffect = 50;

using MeshWorld = Bench::EffectBenchWorld;

// Returns null when the renderer is not ready; otherwise the caller owns the world and deletes it.
// 1,000 layers become 20 effects read from the same file of 50 layers.
MeshWorld* meshWorld(std::uint32_t type, int layers)
{
    if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
        return nullptr;
    auto* made = new MeshWorld;
    made->addEffects(Bench::effectFile(type, kLayersPerEffect,
                                       [](EffectLayer* layer) {
                                           // The callback runs for whichever layer type is asked
                                           // for, so the cast picks out the grids; columns and
                                           // paraboloids keep the shape they were created with.
                                           // The 8 x 8 here has to agree with plainGrid.
                                           if (auto* grid = dynamic_cast<EffectLayer3DGrid*>(layer); grid != nullptr)
                                           {
                                               grid->setRows(8);
                                               grid->setColumns(8);
                                           }
                                       }),
                     layers / kLayersPerEffect);
    return made;
}

// effectsPerGroup effects fit the pooled renderables at once.
void effectFrame(MeshWorld& world, std::size_t effectsPerGroup)
{
    for (std::size_t e = 0; e < world.effects.size(); ++e)
    {
        world.effects[e]->updateRenderQueue();
        // The second condition recycles a last group that is not full, so nothing stays queued for
        // the next frame. With 20 effects in groups of 10 the lists are recycled after effects 10
        // and 20.
        if ((e + 1) % effectsPerGroup == 0 || e + 1 == world.effects.size())
            EffectSystemManager::Instance()->prepareRenderLists();
    }
}

Matrix4 placement(const Vector3& scale, const Quaternion& turn, const Vector3& position, const Matrix4& world)
{
    Matrix4 rotation;
    rotation.fromQuaternion(turn);
    Matrix4 m;
    m.makeScale(scale);
    m = m * rotation;
    // The position is added after scale and turn are multiplied together, so neither of them
    // changes it; the world matrix then applies to the whole.
    m.setTranslation(m.getTranslation() + position);
    return m * world;
}

Quaternion turnAbout(const Vector3& axis, float degrees)
{
    // Degrees to radians, then halved, because a unit quaternion holds the cosine and sine of half
    // the angle: 90 degrees gives 0.7071 for both. The axis must have length 1.
    const float half = degrees * 0.01745329f * 0.5f;
    return {std::cos(half), std::sin(half) * axis.x, std::sin(half) * axis.y, std::sin(half) * axis.z};
}

// The reference: for every layer its matrix, then every cached point placed and written with its
// colour and texture coordinates, then the indices.
struct PlainMeshes
{
    // One layer's mesh in local space. uvs holds two floats for each point, and quadIndices counts
    // from the layer's own first point.
    std::vector<Vector3> points;
    std::vector<float> uvs;
    std::vector<std::uint16_t> quadIndices;
    // Two floats per point for the column, empty for the other meshes. Being empty or not is what
    // selects the vertex format in frame.
    std::vector<float> pairs;
    Vector3 axis;
    // The column's vertices carry the texture scale pair, the others are plain.
    std::vector<EffectVertexFmtLocalScale> localScaleVertices;
    // Sized by the caller for one group of layers, not for the whole frame; frame writes by
    // position and never grows the arrays.
    std::vector<EffectVertexFmt> vertices;
    std::vector<std::uint16_t> indices;

    // Each group of layers is written over the previous one, as the recycled renderables are.
    void frame(MeshWorld& world, int layers, int layersPerGroup)
    {
        const Matrix4& w = world.node.getWorldMatrix();
        const std::size_t perLayer = points.size();
        const Vector3* cached = points.data();
        const float* uv = uvs.data();
        const float* pair = pairs.data();
        const std::uint16_t* quad = quadIndices.data();
        const std::size_t quadCount = quadIndices.size();
        EffectVertexFmt* plain = vertices.data();
        EffectVertexFmtLocalScale* local = localScaleVertices.data();
        std::uint16_t* index = indices.data();
        const bool withPairs = !pairs.empty();
        std::size_t v = 0;
        for (int layer = 0; layer < layers; ++layer)
        {
            // Back to the start of the arrays at each group. Without this, layer 500 of 1,000
            // would write past arrays that hold 500 layers.
            if (layer % layersPerGroup == 0)
            {
                v = 0;
                index = indices.data();
            }
            const int i = layer % kLayersPerEffect;
            const Matrix4 m = placement(Vector3(1.0f), turnAbout(axis, Bench::effectLayerTurn(i)), Bench::effectLayerPlace(i), w);
            // Only the index base wraps, while v goes on through the array. Column 78 starts at
            // vertex 2028 and keeps that base; column 79 starts at 2054 and gets base 6. The
            // largest sum, 2047 + 152 for a paraboloid, fits 16 bits.
            const auto first = static_cast<std::uint16_t>(v % 2048);
            for (std::size_t p = 0; p < perLayer; ++p, ++v)
            {
                const Vector3 placed = m.transformAffine(cached[p]);
                const EffectVertexFmt vertex{placed.x, placed.y, placed.z, 0xFFFFFFFFu, uv[2 * p], uv[2 * p + 1]};
                // Only the array of the chosen format has been sized, so the other branch must not
                // be taken for this mesh.
                if (withPairs)
                    local[v] = {vertex, pair[2 * p], pair[2 * p + 1]};
                else
                    plain[v] = vertex;
            }
            for (std::size_t k = 0; k < quadCount; ++k)
                *index++ = static_cast<std::uint16_t>(first + quad[k]);
        }
    }
};

// 26 points in 13 pairs and 72 indices. The 13th pair lies where the first does, at 360 degrees,
// but carries U = 1 instead of 0, so the texture closes without running backwards over the last
// segment.
PlainMeshes plainColumn()
{
    PlainMeshes plain;
    plain.axis = Vector3::UNIT_Y;
    const float step = 30.0f * 0.01745329f;
    for (int i = 0; i <= 12; ++i)
    {
        const float a = step * float(i);
        // Even points are the lower rim with V = 1, odd points the upper rim with V = 0; the index
        // loop relies on this alternation.
        plain.points.emplace_back(std::cos(a), 0.0f, -std::sin(a));
        plain.points.emplace_back(std::cos(a), 1.0f, -std::sin(a));
        plain.uvs.insert(plain.uvs.end(), {float(i) / 12.0f, 1.0f, float(i) / 12.0f, 0.0f});
        plain.pairs.insert(plain.pairs.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    for (std::uint16_t i = 0; i < 12; ++i)
    {
        const auto k = static_cast<std::uint16_t>(2 * i);
        // Two triangles sharing the edge k+1 to k+2. The last segment has k = 22 and ends at point
        // 25, the last one.
        plain.quadIndices.insert(plain.quadIndices.end(), {k, std::uint16_t(k + 1), std::uint16_t(k + 2),
                                                           std::uint16_t(k + 2), std::uint16_t(k + 1),
                                                           std::uint16_t(k + 3)});
    }
    return plain;
}

// 9 rings of 17 points, 153 in all, and 8 x 16 quads with 768 indices. The first ring has radius
// 0, so its 17 points coincide at the tip and differ only in their place in the index pattern.
PlainMeshes plainParaboloid()
{
    PlainMeshes plain;
    plain.axis = Vector3::UNIT_Z;
    for (int j = 0; j < 9; ++j)
    {
        const float z = 0.125f * float(j);
        // The radius is the root of the height, which makes z = r * r: ring 2 has z = 0.25 and r =
        // 0.5, ring 8 has 1 and 1.
        const float r = std::sqrt(z);
        for (int k = 0; k < 17; ++k)
        {
            // Steps of 22.5 degrees in radians; k = 16 comes back to the full circle and closes
            // the ring.
            const float a = float(k) * 0.3926991f;
            plain.points.emplace_back(-r * std::sin(a), r * std::cos(a), z);
            // The texture radius grows evenly with the ring number, not with r: ring 4 lies at
            // 0.25 from the texture centre although its r is 0.707. Ring 8 reaches the texture
            // edges.
            plain.uvs.insert(plain.uvs.end(), {0.5f + float(j) / 16.0f * std::sin(a), 0.5f - float(j) / 16.0f * std::cos(a)});
        }
    }
    for (std::uint16_t j = 0; j < 8; ++j)
    {
        for (std::uint16_t k = 0; k < 16; ++k)
        {
            // Adding 1 moves along the ring, adding 17 moves to the next ring. The largest index
            // is 17 * 7 + 15 + 18 = 152.
            const auto q = static_cast<std::uint16_t>(17 * j + k);
            plain.quadIndices.insert(plain.quadIndices.end(), {std::uint16_t(q + 1), std::uint16_t(q + 17), q,
                                                               std::uint16_t(q + 17), std::uint16_t(q + 1),
                                                               std::uint16_t(q + 18)});
        }
    }
    return plain;
}

PlainMeshes plainGrid()
{
    PlainMeshes plain;
    plain.axis = Vector3::UNIT_Z;
    for (int i = 0; i < 8; ++i)
    {
        for (int j = 0; j < 8; ++j)
        {
            // Points 0.3 apart from -1.05 to 1.05, so the grid is centred on the origin; rows run
            // downwards as V grows from 0 to 1.
            plain.points.emplace_back(float(j) * 0.3f - 1.05f, 1.05f - float(i) * 0.3f, 0.0f);
            plain.uvs.insert(plain.uvs.end(), {float(j) / 7.0f, float(i) / 7.0f});
        }
    }
    for (std::uint16_t i = 0; i < 7; ++i)
    {
        for (std::uint16_t j = 0; j < 7; ++j)
        {
            // 7 x 7 quads between 8 x 8 points, 294 indices. The last quad has top = 54 and below
            // = 62, and reaches point 63.
            const auto top = static_cast<std::uint16_t>(i * 8 + j);
            const auto below = static_cast<std::uint16_t>(top + 8);
            plain.quadIndices.insert(plain.quadIndices.end(), {top, below, std::uint16_t(top + 1), below,
                                                               std::uint16_t(below + 1), std::uint16_t(top + 1)});
        }
    }
    return plain;
}

void meshFrameVersusPlainLoop(benchmark::State& state, std::uint32_t type, int layers, std::size_t effectsPerGroup,
                              PlainMeshes plain)
{
    MeshWorld* world = meshWorld(type, layers);
    if (world == nullptr)
    {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return before the null world is used.
        state.SkipWithError("no EGL context");
        return;
    }
    const int layersPerGroup = int(effectsPerGroup) * kLayersPerEffect;
    (plain.pairs.empty() ? plain.vertices.resize(plain.points.size() * std::size_t(layersPerGroup))
                         : plain.localScaleVertices.resize(plain.points.size() * std::size_t(layersPerGroup)));
    plain.indices.resize(plain.quadIndices.size() * std::size_t(layersPerGroup));
    // Each side plays one frame before the timing, so work done only in a first frame is not
    // measured.
    effectFrame(*world, effectsPerGroup);
    plain.frame(*world, layers, layersPerGroup);
    Bench::timeSideBySide(
        state, 1, [&](int) { effectFrame(*world, effectsPerGroup); },
        [&](int) {
            plain.frame(*world, layers, layersPerGroup);
            benchmark::DoNotOptimize(plain.vertices.data());
            benchmark::DoNotOptimize(plain.localScaleVertices.data());
            benchmark::DoNotOptimize(plain.indices.data());
        },
        [] {});
    delete world;
}

// 24 local-scale renderables of 3,072 indices hold 1,008 columns; 96 normal ones of 3,072
// indices hold 384 paraboloids or 960 grids of 8 x 8.
void ColumnFrameVersusPlainLoop(benchmark::State& state)
{
    // A column has 72 indices, so 3,072 hold 42 whole ones, and 24 x 42 = 1,008. A group here is
    // 10 x 50 = 500 columns.
    meshFrameVersusPlainLoop(state, EffectLayerColumn::kType, 1000, 10, plainColumn());
}
void ParaboloidFrameVersusPlainLoop(benchmark::State& state)
{
    // 768 indices each, so 4 to a renderable and 384 in all: 500 would not fit at once, and a
    // group is 250.
    meshFrameVersusPlainLoop(state, EffectLayerParaboloidal::kType, 500, 5, plainParaboloid());
}
void GridFrameVersusPlainLoop(benchmark::State& state)
{
    // 294 indices each, so 10 to a renderable and 960 in all: 1,000 would not fit at once, and a
    // group is 500.
    meshFrameVersusPlainLoop(state, EffectLayer3DGrid::kType, 1000, 10, plainGrid());
}

BENCHMARK(ColumnFrameVersusPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParaboloidFrameVersusPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridFrameVersusPlainLoop)->Unit(benchmark::kMicrosecond);
}
