// The strip layers against plain loops of the same arithmetic over the same data:
// - the trail's frame with 60 samples smoothed at density 4 (237 points by de Casteljau over all
//   60) against a plain single-precision de Casteljau loop over the same arrays; target 1.1;
// - 100 lightning bolts of 20 segments regenerated (noise lookups, angles, amplitudes) and drawn,
//   against a plain loop that reads the same table and writes the same strips; target 1.3;
// - 100 ropes of 20 segments rebuilt (three-point spline) and drawn, against a plain loop of the
//   same spline and strip; target 1.3.
// Ours runs the layers' own update and updateRenderQueue on a headless renderer, the lists
// recycled after each frame.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectLayerLighting.h"
#include "engine/effect/EffectLayerRope.h"
#include "engine/effect/EffectLayerTrail.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/math/Math.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// Two effects of 50 make up the 100 bolts or ropes. The lightning reference uses the same number
// to repeat the layer places.
constexpr int kStripLayersPerEffect = 50;
// Must agree with the text "20" given to the segment properties of the lightning and rope layers;
// otherwise the two sides would write strips of different length.
constexpr std::uint32_t kStripSegments = 20;

// Returns null when the renderer is not ready. The properties are set on each layer before the
// effect file is used.
std::unique_ptr<Bench::EffectBenchWorld> stripWorld(std::uint32_t type, int layers,
                                                    const std::vector<std::pair<const char*, const char*>>& properties)
{
    if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
        return nullptr;
    auto world = std::make_unique<Bench::EffectBenchWorld>();
    // Keeps a request for fewer than 50 layers from ending with no effect: 1 layer gives one
    // effect of 1, and 100 layers give two of 50.
    const int perEffect = std::min(layers, kStripLayersPerEffect);
    world->addEffects(Bench::effectFile(type, perEffect,
                                        [&properties](EffectLayer* layer) {
                                            for (const auto& [key, value] : properties)
                                                layer->setPropertyValue(key, value);
                                        }),
                      layers / perEffect);
    return world;
}

void drawFrame(Bench::EffectBenchWorld& world)
{
    for (auto& effect : world.effects)
        effect->updateRenderQueue();
    // Recycled once after all effects, so a whole frame has to fit the pooled renderables at the
    // same time.
    EffectSystemManager::Instance()->prepareRenderLists();
}

template <typename Each> void forEachLayer(Bench::EffectBenchWorld& world, Each each)
{
    for (auto& effect : world.effects)
        for (EffectLayer* layer : effect->getLayers())
            each(*layer);
}

struct Vertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// Both vertices of a strip point: centre -/+ side, the colour scaled by alpha, V along the strip.
void writePair(Vertex* pair, const Vector3& p, const Vector3& side, float alpha, float t)
{
    // All four channels carry the factor, so the colour fades together with the alpha.
    const std::uint32_t colour = Color(alpha, alpha, alpha, alpha).getAsABGR();
    pair[0] = {p.x - side.x, p.y - side.y, p.z - side.z, colour, 0.0f, t};
    pair[1] = {p.x + side.x, p.y + side.y, p.z + side.z, colour, 1.0f, t};
}

// The quads of the strip of segments + 1 points that ends the vertices.
void appendStripIndices(std::vector<std::uint16_t>& indices, std::size_t vertexCount, std::uint32_t segments)
{
    // Call this after the strip's vertices were added, since the start is counted back from the
    // end. With 84 vertices and 20 segments it is 84 - 42 = 42. The base wraps at 2048, while the
    // arrays themselves go on.
    const auto first = static_cast<std::uint16_t>((vertexCount - 2 * (segments + 1)) % 2048);
    for (std::uint32_t j = 0; j < segments; ++j)
    {
        const auto b = static_cast<std::uint16_t>(first + 2 * j);
        // Two triangles over two neighbouring pairs, sharing the edge b+1 to b+2.
        indices.insert(indices.end(), {std::uint16_t(b + 2), b, std::uint16_t(b + 1), std::uint16_t(b + 3),
                                       std::uint16_t(b + 2), std::uint16_t(b + 1)});
    }
}

// Ours: every layer updated, then the frame drawn; the reference refills the plain strips.
template <typename Plain, typename Reference>
void updateAndDrawVersus(benchmark::State& state, Bench::EffectBenchWorld& world, Plain& plain, Reference reference)
{
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            forEachLayer(world, [](EffectLayer& layer) { layer.update(16); });
            drawFrame(world);
        },
        [&](int) {
            // Clearing keeps the capacity, so after the first frame the reference refills its
            // arrays without allocating.
            plain.vertices.clear();
            plain.indices.clear();
            reference();
            benchmark::DoNotOptimize(plain.vertices.data());
            benchmark::DoNotOptimize(plain.indices.data());
        },
        [] {});
}

// ---- trail ---------------------------------------------------------------------------------

void TrailSmoothingVersusPlainDeCasteljau(benchmark::State& state)
{
    // The duration is long against the loop below, which runs at most 999 steps of 16 ms, about 16
    // seconds.
    auto world = stripWorld(EffectLayerTrail::kType, 1,
                            {{"layer_tr_usebezier", "true"},
                             {"layer_tr_bezierstep", "4"},
                             {"layer_tr_durationtime", "100000"},
                             {"layer_tr_fallowparent", "true"}});
    if (world == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    auto& trail = static_cast<EffectLayerTrail&>(*world->effects[0]->getLayers()[0]);
    // The start at the layer's place made the first sample.
    for (int i = 1; trail.getSampleCount() < 60 && i < 1000; ++i)
    {
        // The place moves on in each step along a sine, so the samples do not fall on one another.
        const Vector3 position(0.1f * float(i), std::sin(0.2f * float(i)), 0.0f);
        trail.m_vSavedPosition = position;
        trail.m_vPosition = position;
        trail.update(16);
    }
    // The plain loop has 60 written into its bounds, so any other count would compare different
    // work or read outside its arrays.
    if (trail.getSampleCount() != 60)
    {
        state.SkipWithError("the trail did not keep 60 samples");
        return;
    }
    // Each sample is split into 3 floats of its first point and 4 of its second point with the
    // life, packed without gaps so that a neighbour lies width floats further on.
    std::vector<float> firsts;
    std::vector<float> rests;
    for (const EffectLayerTrail::TrailElement& sample : trail.getSamples())
    {
        firsts.insert(firsts.end(), {sample.first.x, sample.first.y, sample.first.z});
        rests.insert(rests.end(), {sample.second.x, sample.second.y, sample.second.z, float(sample.life)});
    }
    // Room for the wider set of 60 x 4; the narrower one uses the front part.
    std::vector<float> scratch(4 * 60);
    std::vector<float> out;
    // 237 points of 7 floats need 1,659 places, so the 1,920 reserved avoid growth while timing.
    out.reserve(8 * 240);
    const auto plain = [&] {
        out.clear();
        // 59 gaps times density 4 gives 236 steps, and both ends included that makes 237 points.
        const float step = 1.0f / float(int(59.0f * 4.0f));
        for (float t = 0.0f; t <= 1.0f; t += step)
        {
            const float s = 1.0f - t;
            for (const auto& [controls, width] : {std::pair{&firsts, 3}, std::pair{&rests, 4}})
            {
                // The blending overwrites its input, so each t starts again from a copy of the
                // control values.
                std::copy(controls->begin(), controls->end(), scratch.begin());
                // Each level leaves one point fewer, and after 59 levels the curve point stands in
                // the first width floats. Working in place is possible because k rises: scratch[k
                // + width] still holds the value of the previous level when it is read.
                for (int level = 1; level < 60; ++level)
                    for (int k = 0; k < (60 - level) * width; ++k)
                        scratch[k] = s * scratch[k] + t * scratch[k + width];
                out.insert(out.end(), scratch.begin(), scratch.begin() + width);
            }
        }
        benchmark::DoNotOptimize(out.data());
    };
    // Only drawing is timed on the engine's side. No update runs, so the trail keeps its 60
    // samples throughout.
    Bench::timeSideBySide(
        state, 1, [&](int) { drawFrame(*world); }, [&](int) { plain(); }, [] {});
}

// ---- lightning -----------------------------------------------------------------------------

// The same regeneration and straight drawing of one bolt, written out plainly.
struct PlainBolts
{
    // 256 noise entries of three floats each, one after the other; bolt reads the first two of an
    // entry.
    std::vector<float> ring;
    std::int32_t offset = 0;
    std::vector<float> fractions, angles, amplitudes;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t random = 1;

    // The multiplication wraps at 32 bits by design of such a generator. Fifteen of the upper bits
    // give 0 to 32767, scaled to 0 to 1 with both ends included.
    float unitRandom()
    {
        random = random * 214013u + 2531011u;
        return float((random >> 16) & 0x7FFF) * (1.0f / 32767.0f);
    }

    // begin and end must differ, as the length is a divisor, and fractions, angles and amplitudes
    // must already hold an entry for each segment.
    void bolt(const Vector3& begin, const Vector3& end, const Vector3& camera)
    {
        const std::uint32_t n = kStripSegments;
        // This number is drawn and dropped; the next one sets the start. A bolt thus takes two
        // numbers from the sequence.
        unitRandom();
        const float start = unitRandom() * 1022.0f;
        Vector3 span = end - begin;
        const float length = span.length();
        const float spacing = length / float(n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const float b = float(i) * spacing + start + float(offset);
            const float whole = std::trunc(b);
            const float f = b - whole;
            // The position wraps around the ring, and so does its neighbour: entry 255 blends with
            // entry 0. For b = 300.25, k0 is 44, k1 is 45 and the second gets a quarter of the
            // weight.
            const auto k0 = std::size_t(whole) % 256;
            const auto k1 = (k0 + 1) % 256;
            const float g1 = std::fabs((1.0f - f) * ring[3 * k0] + f * ring[3 * k1]) * 2.0f;
            const float g2 = std::fabs((1.0f - f) * ring[3 * k0 + 1] + f * ring[3 * k1 + 1]) * 2.0f;
            angles[i] = g1 * 6.2831855f;
            amplitudes[i] = g2;
        }
        const Vector3 dir = span / length;
        // Near the vertical, a cross product with Y would be almost zero and could not be
        // normalised, so X is used. The bolts of this benchmark run straight down and take this
        // branch.
        const Vector3 perp = std::fabs(dir.y) > 0.99f ? dir.cross(Vector3::UNIT_X).normalisedCopy()
                                                      : dir.cross(Vector3::UNIT_Y).normalisedCopy();
        std::size_t v = vertices.size();
        vertices.resize(v + 2 * (n + 1));
        for (std::uint32_t i = 0; i <= n; ++i)
        {
            // Both ends stay exactly on their points, with half width 0.1 and alpha 0.1; only the
            // inner points are displaced.
            Vector3 p = i == 0 ? begin : (i == n ? end : Vector3(0.0f));
            float half = 0.1f;
            float alpha = 0.1f;
            if (i != 0 && i != n)
            {
                const float a = angles[i - 1] * 0.5f;
                const Quaternion q(std::cos(a), std::sin(a) * dir.x, std::sin(a) * dir.y, std::sin(a) * dir.z);
                // The point on the straight line is moved sideways: perp is turned about the
                // bolt's direction by the noise angle and scaled by the noise amplitude.
                p = begin + dir * (length * fractions[i - 1]) + q.rotate(perp) * (0.2f * amplitudes[i - 1]);
                const float u = float(i) / float(n);
                // Restarts from 0 in each half, so width and alpha rise to the middle and fall
                // again. Point 5 of 20 has u = 0.25 and w = 0.5, hence half width 0.45 and alpha
                // 0.55; the middle has 0.8 and 1.
                const float w = u >= 0.5f ? 2.0f * u - 1.0f : 2.0f * u;
                half = u >= 0.5f ? (1.0f - w) * 0.8f + w * 0.1f : w * 0.8f + (1.0f - w) * 0.1f;
                alpha = u >= 0.5f ? w * 0.1f + (1.0f - w) : (1.0f - w) * 0.1f + w;
            }
            // Perpendicular to both the bolt and the line of sight, which turns the flat strip
            // towards the camera.
            writePair(&vertices[v], p, dir.cross(p - camera).normalisedCopy() * half, alpha, float(i) / float(n));
            v += 2;
        }
        appendStripIndices(indices, vertices.size(), n);
    }
};

void LightningRegenerateAndDrawVersusPlainLoop(benchmark::State& state)
{
    auto world = stripWorld(EffectLayerLighting::kType, 100, {{"layer_ln_segment", "20"}, {"layer_ln_timespin", "1"}});
    if (world == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    PlainBolts plain;
    FractalNoise noise;
    noise.init(256, 2.0f, 1, 0.25f, 5, 2343);
    // Entry by entry with its three components, the order that the 3 * k lookups in bolt expect.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            plain.ring.push_back(noise.getEntry(i, c));
    plain.offset = noise.getOctaveOffset(0);
    for (std::uint32_t l = 1; l < kStripSegments; ++l)
        plain.fractions.push_back(float(l) / float(kStripSegments));
    // Fills the list to 20 entries; bolt reads only the first 19, one for each inner point.
    plain.fractions.push_back(0.0f);
    // bolt writes these two by index, so they need their size before the first call.
    plain.angles.resize(kStripSegments);
    plain.amplitudes.resize(kStripSegments);
    const Vector3 camera = world->camera->getPosition();
    updateAndDrawVersus(state, *world, plain, [&] {
        for (int i = 0; i < 100; ++i)
        {
            // The second effect repeats the 50 places of the first, so bolt 73 stands where bolt
            // 23 does.
            const Vector3 place = Bench::effectLayerPlace(i % kStripLayersPerEffect);
            plain.bolt(place + Vector3(0.0f, 2.0f, 0.0f), place, camera);
        }
    });
}

// ---- rope ----------------------------------------------------------------------------------

struct PlainRopes
{
    std::vector<Vector3> points;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    // begin and end must differ, as the length is a divisor. Three control points are made from
    // them, a spline is sampled at 21 points, and the strip is built along those.
    void rope(const Vector3& begin, const Vector3& end, const Vector3& camera)
    {
        const std::uint32_t n = kStripSegments;
        const Vector3 span = begin - end;
        const float length = span.length();
        const Vector3 dir = span / length;
        Vector3 view = (camera - begin).normalisedCopy();
        view = {std::fabs(view.x), std::fabs(view.y), std::fabs(view.z)};
        Vector3 side = dir.cross(view);
        side = {std::fabs(side.x), std::fabs(side.y), std::fabs(side.z)};
        // The middle is pushed aside by the difference between the length and 0.2: for a rope of
        // length 2 the factor is 1.8 * 0.2 / 2 = 0.18. side is not normalised, so the view
        // direction also affects the bend.
        const Vector3 middle = (begin + end) * 0.5f + side * (std::fabs(0.2f - length) * 0.2f / length);
        const Vector3 controls[3] = {begin, middle, end};
        // Half the distance between the neighbours; an end has only one neighbour and uses itself
        // in place of the other.
        const Vector3 tangents[3] = {(middle - begin) * 0.5f, (end - begin) * 0.5f, (end - middle) * 0.5f};
        points.resize(n + 1);
        for (std::uint32_t i = 0; i <= n; ++i)
        {
            const float s = 2.0f * (float(i) / float(n));
            // s runs from 0 to 2 over two spline pieces. At the last point s is 2, and the limit
            // keeps it on piece 1 with t = 1, where piece 2 would read beyond the three control
            // points.
            const auto k = std::min(static_cast<std::uint32_t>(s), 1u);
            const float t = s - float(k);
            const float t2 = t * t;
            const float t3 = t2 * t;
            // Cubic Hermite weights: t = 0 gives exactly the piece's first control point and t = 1
            // the second, so the two pieces meet.
            points[i] = controls[k] * (2.0f * t3 - 3.0f * t2 + 1.0f) + controls[k + 1] * (-2.0f * t3 + 3.0f * t2) +
                        tangents[k] * (t3 - 2.0f * t2 + t) + tangents[k + 1] * (t3 - t2);
        }
        // The first point has no predecessor, so it takes the direction towards the second.
        const Vector3 firstDirection = (points[1] - points[0]).normalisedCopy();
        std::size_t v = vertices.size();
        vertices.resize(v + 2 * (n + 1));
        Vector3 previous;
        Vector3 previousSide;
        for (std::uint32_t i = 0; i <= n; ++i)
        {
            const Vector3& p = points[i];
            const float t = float(i) / float(n);
            Vector3 s = (i == 0 ? firstDirection : p - previous).cross(p - camera).normalisedCopy();
            // The cross product can change sign along a curve; turning it back to the previous
            // side keeps the strip from crossing over itself. The corrected side is the one
            // remembered for the next point.
            if (i > 0 && s.dot(previousSide) < 0.0f)
                s = -s;
            // Here t is not rescaled within each half as in the bolts, so alpha goes from 0.1 at
            // the ends to only 0.55 in the middle.
            const float alpha = t >= 0.5f ? t * 0.1f + (1.0f - t) : (1.0f - t) * 0.1f + t;
            writePair(&vertices[v], p, s * 0.1f, alpha, t);
            v += 2;
            previous = p;
            previousSide = s;
        }
        appendStripIndices(indices, vertices.size(), n);
    }
};

void RopeRebuildAndDrawVersusPlainLoop(benchmark::State& state)
{
    auto world = stripWorld(EffectLayerRope::kType, 100, {{"layer_rp_segment", "20"}});
    if (world == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    PlainRopes plain;
    const Vector3 camera = world->camera->getPosition();
    updateAndDrawVersus(state, *world, plain, [&] {
        // The ropes share their two ends, and the shifted camera gives seven different views in
        // turn, each with its own bend and strip sides.
        for (int i = 0; i < 100; ++i)
            plain.rope(Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f), camera + Vector3(float(i % 7), 0.0f, 0.0f));
    });
}

BENCHMARK(TrailSmoothingVersusPlainDeCasteljau)->Unit(benchmark::kMicrosecond);
BENCHMARK(LightningRegenerateAndDrawVersusPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(RopeRebuildAndDrawVersusPlainLoop)->Unit(benchmark::kMicrosecond);
}
