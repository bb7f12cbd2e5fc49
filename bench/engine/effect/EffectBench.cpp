// 10,000 layers with two Slerp key frames, each advanced by one 16 ms frame through
// EffectLayer::update, against a plain loop doing the same interpolations over flat arrays with
// glm's quaternion interpolation (glm::mix: the path the key frames take, not the shorter one),
// in one run; main prints the time ratio (ours / flat, below 1 means ours is faster).

#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"
#include "engine/math/Quaternion.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <random>
#include <vector>

namespace
{
// Builds one set of random key frame pairs and stores it twice, as engine layers and as flat
// arrays, then times one frame step over each form. Both benchmarks reach the data through
// layers(), which builds it on first use and keeps it, so playback time runs on from one iteration
// to the next instead of restarting. The custom main feeds the results to a reporter that pairs
// the two benchmarks by name.
constexpr int LAYER_COUNT = 10000;
constexpr int FRAME_MS = 16;
constexpr int DURATION_MS = 1000;

// The empty overrides keep render queue and bounding box work out of the layer, so the timing
// covers update alone.
class BenchLayer : public ZEPH::EffectLayer
{
public:
    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
};

struct KeyValues
{
    ZEPH::Vector3 position;
    ZEPH::Quaternion orientation;
    ZEPH::Color colour;
    float scale;
    float selfRotation;
};

KeyValues randomValues(std::mt19937& engine)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    ZEPH::Quaternion q(unit(engine), unit(engine), unit(engine), unit(engine));
    q.normalise();
    // Positions fall within 10 units of the origin on each axis, colour channels in 0 to 1 with
    // full alpha, scales in 1 to 2 and turns within 180 degrees either way.
    return {{unit(engine) * 10, unit(engine) * 10, unit(engine) * 10},
            q,
            {std::abs(unit(engine)), std::abs(unit(engine)), std::abs(unit(engine)), 1.0f},
            1.0f + std::abs(unit(engine)),
            unit(engine) * 180};
}

void setKeyFrame(ZEPH::EffectKeyFrame& keyFrame, const KeyValues& values)
{
    keyFrame.m_vPosition = values.position;
    keyFrame.m_qOrientation = values.orientation;
    keyFrame.m_colour = values.colour;
    keyFrame.m_fScale = values.scale;
    keyFrame.m_fSelfRotation = values.selfRotation;
    keyFrame.m_nMode = ZEPH::EffectKeyFrame::IM_SLERP;
    keyFrame.m_nDuration = DURATION_MS;
}

// The flat side: the two key frames' values and the layer's current values, one array each,
// the orientations as glm's.
struct FlatValues
{
    ZEPH::Vector3 position;
    glm::quat orientation;
    ZEPH::Color colour;
    float scale;
    float selfRotation;
};

FlatValues flatValues(const KeyValues& values)
{
    const ZEPH::Quaternion& q = values.orientation;
    // glm's four-value constructor takes w first, so the components are passed by name; copying
    // them in x, y, z, w order would give a different rotation.
    return {values.position, glm::quat(q.w, q.x, q.y, q.z), values.colour, values.scale, values.selfRotation};
}

// Parallel arrays: index i in each one belongs to the same layer, so they must grow together.
struct FlatLayers
{
    std::vector<FlatValues> from, to, current;
    std::vector<int> elapsed;
};

struct Layers
{
    std::vector<std::unique_ptr<BenchLayer>> layers;
    FlatLayers flat;

    Layers()
    {
        // The fixed seed gives the same sequence of random numbers in each run, which keeps runs
        // comparable.
        std::mt19937 engine(7);
        for (int i = 0; i < LAYER_COUNT; ++i)
        {
            const KeyValues from = randomValues(engine);
            const KeyValues to = randomValues(engine);
            auto layer = std::make_unique<BenchLayer>();
            layer->setRepeatCount(0);
            // The start frame goes in before the end frame, matching from and to on the flat side.
            for (const KeyValues* values : {&from, &to})
            {
                auto* keyFrame = new ZEPH::EffectKeyFrame();
                setKeyFrame(*keyFrame, *values);
                layer->addKeyFrame(keyFrame);
            }
            layer->restart();
            layers.push_back(std::move(layer));
            flat.from.push_back(flatValues(from));
            flat.to.push_back(flatValues(to));
            flat.current.push_back(flatValues(from));
            flat.elapsed.push_back(0);
        }
    }
};

Layers& layers()
{
    static Layers instance;
    return instance;
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

void LayerUpdate_Ours(benchmark::State& state)
{
    Layers& all = layers();
    for (auto _ : state)
    {
        for (const auto& layer : all.layers)
            benchmark::DoNotOptimize(layer->update(FRAME_MS));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * LAYER_COUNT);
}

void LayerUpdate_Flat(benchmark::State& state)
{
    FlatLayers& flat = layers().flat;
    for (auto _ : state)
    {
        for (int i = 0; i < LAYER_COUNT; ++i)
        {
            int& elapsed = flat.elapsed[i];
            // Time wraps at the duration and keeps the remainder: 992 + 16 = 1008 becomes 8, so t
            // is 0.008. As the remainder stays below 1000, t never reaches 1.
            elapsed = (elapsed + FRAME_MS) % DURATION_MS;
            const float t = float(elapsed) / float(DURATION_MS);
            const FlatValues& a = flat.from[i];
            const FlatValues& b = flat.to[i];
            FlatValues& c = flat.current[i];
            c.position = a.position + (b.position - a.position) * t;
            c.selfRotation = lerp(a.selfRotation, b.selfRotation, t);
            c.colour = {lerp(a.colour.r, b.colour.r, t), lerp(a.colour.g, b.colour.g, t),
                        lerp(a.colour.b, b.colour.b, t), lerp(a.colour.a, b.colour.a, t)};
            c.scale = lerp(a.scale, b.scale, t);
            c.orientation = glm::mix(a.orientation, b.orientation, t);
        }
        // Makes the compiler treat the values written to current as observed, so the loop's stores
        // are not dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * LAYER_COUNT);
}
}

BENCHMARK(LayerUpdate_Ours);
BENCHMARK(LayerUpdate_Flat);

int main(int argc, char** argv)
{
    // "Ours" and "Flat" must stay equal to the name parts after the underscore in the two
    // registered benchmarks, or the reporter has no pair to divide.
    Bench::RatioReporter reporter("ours / flat time", "Ours", "Flat", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
