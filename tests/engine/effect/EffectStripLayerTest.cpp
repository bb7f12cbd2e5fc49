// The strip layers (trail, lightning, rope) played on their own, without a renderer: the noise
// table against strip_model.py, the trail's sampling and ageing, the lightning's prepared sizes
// and its regeneration clock, the rope's fly-out, bowing and scroll, and the kinds' file blocks.
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayerLighting.h"
#include "engine/effect/EffectLayerRope.h"
#include "engine/effect/EffectLayerTrail.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZEPH;

namespace
{
constexpr std::uint32_t kStripLayerVersion = 0x1000A;

// A key frame at the origin that never ends, begun and played once.
template <typename Kind> void start(Kind& layer)
{
    auto* keyFrame = new EffectKeyFrame();
    keyFrame->m_nDuration = -1;
    layer.addKeyFrame(keyFrame);
    layer.prepare();
    layer.restart();
}

std::string exported(const EffectLayer& layer, std::uint32_t version)
{
    std::string bytes(4096, '\0');
    MemoryDataStream stream(bytes.data(), bytes.size());
    layer.exportData(stream, version);
    bytes.resize(stream.tell());
    return bytes;
}

// Reads the bytes into a new layer of the kind; false when they do not read whole.
template <typename Kind> bool imported(std::string bytes, std::uint32_t version, Kind& layer)
{
    MemoryDataStream stream(bytes.data(), bytes.size());
    layer.importData(stream, version);
    return stream.tell() == bytes.size();
}

// Where each update's key frame puts the particle back to.
void moveTo(EffectLayer& layer, const Vector3& position)
{
    layer.m_vSavedPosition = position;
    layer.m_vPosition = position;
}

void patchFloat(std::string& bytes, std::size_t fromEnd, float value)
{
    std::memcpy(bytes.data() + bytes.size() - fromEnd, &value, 4);
}

void patchUInt(std::string& bytes, std::size_t fromEnd, std::uint32_t value)
{
    std::memcpy(bytes.data() + bytes.size() - fromEnd, &value, 4);
}
}

TEST(FractalNoise, RingAndOctaveOfTheLightningSeedMatchTheModel)
{
    FractalNoise noise;
    ASSERT_TRUE(noise.init(256, 2.0f, 1, 0.25f, 5, 2343));
    // A base wavelength of 1 halves to 0 after one octave: that octave carries the amplitude.
    ASSERT_EQ(noise.getOctaveCount(), 1);
    EXPECT_FLOAT_EQ(noise.getOctaveWeight(0), 2.0f);
    std::ifstream in(PELORIN_STRIP_CASES);
    std::string line;
    std::size_t entries = 0;
    bool sawOffset = false;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "noise")
        {
            int index = 0;
            float expected[3];
            fields >> index >> expected[0] >> expected[1] >> expected[2];
            for (int c = 0; c < 3; ++c)
                ASSERT_FLOAT_EQ(noise.getEntry(index, c), expected[c]) << "entry " << index << " component " << c;
            ++entries;
        }
        else if (key == "offset")
        {
            int offset = 0;
            fields >> offset;
            EXPECT_EQ(noise.getOctaveOffset(0), offset);
            sawOffset = true;
        }
    }
    EXPECT_EQ(entries, 256u);
    EXPECT_TRUE(sawOffset);

    // Values of one octave lie in [0, 2] and repeat with the ring.
    float value[3];
    float again[3];
    noise.getValue(17.25f, value, 3);
    noise.getValue(17.25f + 256.0f, again, 3);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_GE(value[c], 0.0f);
        EXPECT_LE(value[c], 2.0f);
        EXPECT_NEAR(value[c], again[c], 1e-4f);
    }
}

TEST(FractalNoise, RefusesEmptyTablesAndTooManyOctavesAndFarPoints)
{
    FractalNoise noise;
    EXPECT_FALSE(noise.init(0, 1.0f, 4, 0.5f, 2, 1));
    EXPECT_FALSE(noise.init(16, 1.0f, 0, 0.5f, 2, 1));
    float value[2] = {5.0f, 5.0f};
    noise.getValue(1.0f, value, 2);
    EXPECT_EQ(value[0], 0.0f);
    // More than 16 octaves: the table is made, the octaves are not.
    EXPECT_FALSE(noise.init(16, 1.0f, 4, 0.5f, 17, 1));
    EXPECT_EQ(noise.getTableSize(), 16);
    EXPECT_EQ(noise.getOctaveCount(), 0);
    // Halving 8: four octaves of weights 1, 0.5, 0.25, 0.125 scaled to the amplitude 3.
    ASSERT_TRUE(noise.init(16, -3.0f, 8, 0.5f, 10, 1));
    ASSERT_EQ(noise.getOctaveCount(), 4);
    EXPECT_FLOAT_EQ(noise.getOctaveWeight(0), 3.0f / 1.875f);
    EXPECT_FLOAT_EQ(noise.getOctaveWeight(3), 0.375f / 1.875f);
    // Points far outside the int range and not-a-number give defined values.
    for (float x : {-3.0e20f, 3.0e20f, std::numeric_limits<float>::quiet_NaN()})
    {
        noise.getValue(x, value, 2);
        EXPECT_TRUE(std::isfinite(value[0]) && std::isfinite(value[1])) << x;
    }
}

namespace
{
// The ring and first octave offset of a table size and seed drawn step by step, as a noise of
// its own table would: what every noise sharing that table must read.
struct NoiseByHand
{
    std::vector<float> ring;
    std::int32_t firstOffset = 0;
};

NoiseByHand noiseByHand(std::int32_t size, std::uint32_t seed)
{
    NoiseByHand made;
    made.ring.assign(3 * static_cast<std::size_t>(size), 0.0f);
    std::uint32_t state = seed;
    const auto next = [&state] { return state = (state * 16807u) % 2147483647u; };
    std::vector<float> drawn(static_cast<std::size_t>(size));
    for (int component = 0; component < 3; ++component)
    {
        for (float& r : drawn)
            r = static_cast<float>(static_cast<std::int32_t>(next() % 2001u) - 1000) * 0.001f;
        for (std::int32_t i = 0; i < size; ++i)
            made.ring[3 * i + component] =
                0.25f * (drawn[(i + size - 1) % size] + drawn[(i + 1) % size]) + 0.5f * drawn[i];
    }
    made.firstOffset = static_cast<std::int32_t>(next() % 1023u);
    return made;
}

void expectNoiseByHand(const FractalNoise& noise, const NoiseByHand& expected)
{
    const auto size = static_cast<std::int32_t>(expected.ring.size() / 3);
    ASSERT_EQ(noise.getTableSize(), size);
    for (std::int32_t i = 0; i < size; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(noise.getEntry(i, c), expected.ring[3 * i + c]) << "entry " << i << " component " << c;
    EXPECT_EQ(noise.getOctaveOffset(0), expected.firstOffset);
}
}

TEST(FractalNoise, NoisesOfOneSizeAndSeedReadTheTableTheirOwnWouldHold)
{
    struct Case
    {
        std::int32_t size;
        std::uint32_t seed;
    };
    // Equal and different seeds and sizes, a size not a power of two, a ring of one entry, and
    // seed 0 (the generator stays at 0).
    const Case cases[] = {{256, 2343}, {256, 2343}, {256, 7}, {100, 2343}, {1, 5}, {16, 0}, {256, 7}};
    std::vector<std::unique_ptr<FractalNoise>> kept;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " seed " << c.seed);
        auto noise = std::make_unique<FractalNoise>();
        ASSERT_TRUE(noise->init(c.size, 2.0f, 4, 0.5f, 3, c.seed));
        expectNoiseByHand(*noise, noiseByHand(c.size, c.seed));
        // A noise of other persistence and octaves over the same table reads the same ring.
        FractalNoise other;
        ASSERT_TRUE(other.init(c.size, 1.0f, 8, 0.25f, 2, c.seed));
        expectNoiseByHand(other, noiseByHand(c.size, c.seed));
        kept.push_back(std::move(noise));
    }
    // Tables made, dropped and made again since leave the first noises as they were, and one
    // remade once every noise of its table has gone is the same table.
    kept.erase(kept.begin() + 2);
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        const Case& c = cases[i < 2 ? i : i + 1];
        SCOPED_TRACE(testing::Message() << "kept size " << c.size << " seed " << c.seed);
        expectNoiseByHand(*kept[i], noiseByHand(c.size, c.seed));
    }
    kept.clear();
    FractalNoise again;
    ASSERT_TRUE(again.init(256, 2.0f, 1, 0.25f, 5, 2343));
    expectNoiseByHand(again, noiseByHand(256, 2343));

    // Layers prepare on several threads at once: each reads the table of its own seed.
    std::vector<std::thread> threads;
    std::vector<int> faults(6, 0);
    for (std::size_t t = 0; t < faults.size(); ++t)
        threads.emplace_back([t, &faults] {
            const NoiseByHand expected = noiseByHand(64, 11 + static_cast<std::uint32_t>(t % 2));
            for (int round = 0; round < 50; ++round)
            {
                FractalNoise noise;
                noise.init(64, 1.0f, 2, 0.5f, 2, 11 + static_cast<std::uint32_t>(t % 2));
                for (std::int32_t i = 0; i < 64; ++i)
                    faults[t] += noise.getEntry(i, 1) != expected.ring[3 * i + 1] ? 1 : 0;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int fault : faults)
        EXPECT_EQ(fault, 0);
}

TEST(EffectLayerTrail, SamplingAndAgeing)
{
    struct Case
    {
        const char* label;
        std::int32_t life;
        float step;
        int moves;
        // Back and forth: the particle never gets 0.0707 away from its last sample.
        bool jitter;
        std::uint32_t samples;
    };
    const Case cases[] = {
        {"moves of 0.1 each sample", 500, 0.1f, 5, false, 5},
        {"staying within 0.0707 adds nothing", 500, 0.07f, 6, true, 0},
        {"moves of 0.07 sample every second update", 500, 0.07f, 6, false, 3},
        {"a life of 0 keeps at most one sample", 0, 1.0f, 5, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EffectLayerTrail trail;
        trail.setPropertyValue("layer_tr_durationtime", String(std::to_string(c.life).c_str()));
        start(trail);
        trail.update(16);
        for (int i = 1; i <= c.moves; ++i)
        {
            moveTo(trail, Vector3(c.step * static_cast<float>(c.jitter ? i % 2 : i), 0.0f, 0.0f));
            trail.update(16);
            EXPECT_LE(trail.getSampleCount(), c.life > 0 ? 500u : 1u);
        }
        EXPECT_EQ(trail.getSampleCount(), c.samples);
    }

    // Life 500 at 16 ms frames: a sample dies on the 32nd update after it was made.
    EffectLayerTrail trail;
    start(trail);
    trail.update(16);
    moveTo(trail, Vector3(1.0f, 0.0f, 0.0f));
    trail.update(16);
    ASSERT_EQ(trail.getSampleCount(), 1u);
    const Vector3 first = trail.getSamples().front().first;
    EXPECT_NEAR(first.y, 0.2f, 1e-6f);
    int updates = 0;
    while (trail.getSampleCount() > 0 && updates < 100)
    {
        trail.update(16);
        ++updates;
    }
    EXPECT_EQ(updates, 32);

    // The box holds both points of every sample; unprepare drops them.
    moveTo(trail, Vector3(2.0f, 0.0f, 0.0f));
    trail.update(16);
    Box box;
    trail.mergeBoundingBox(box);
    EXPECT_FLOAT_EQ(box.vMax.y, 0.2f);
    EXPECT_FLOAT_EQ(box.vMin.y, -0.2f);
    trail.unprepare();
    EXPECT_EQ(trail.getSampleCount(), 0u);
}

TEST(EffectLayerTrail, SmoothingPairIsGatedAndItsDensityClamped)
{
    EffectLayerTrail source;
    source.setPropertyValue("layer_tr_usebezier", "true");
    source.setPropertyValue("layer_tr_bezierstep", "7");
    source.setPropertyValue("layer_tr_durationtime", "250");
    const std::string newest = exported(source, kStripLayerVersion);
    const std::string before = exported(source, 0x10002);
    EXPECT_EQ(exported(source, 0x10003).size(), before.size() + 5);
    // The block as written: offsets, life, follow flag, smoothing flag, density.
    const std::string block = EffectBytes().floats({0, 0.2f, 0, 0, -0.2f, 0}).i32(250).u8(0).u8(1).f32(7.0f).str();
    EXPECT_EQ(newest.substr(newest.size() - block.size()), block);

    EffectLayerTrail old;
    ASSERT_TRUE(imported(before, 0x10002, old));
    EXPECT_FALSE(old.m_bUseBezier);
    EXPECT_FLOAT_EQ(old.getBezierStep(), 2.0f);
    EXPECT_EQ(old.m_nDurationTime, 250);

    struct Case
    {
        float written;
        float read;
    };
    for (const Case& c : {Case{500.0f, 100.0f}, Case{0.0f, 0.1f}, Case{-4.0f, 0.1f}, Case{3.5f, 3.5f}})
    {
        SCOPED_TRACE(c.written);
        std::string bytes = newest;
        patchFloat(bytes, 4, c.written);
        EffectLayerTrail read;
        ASSERT_TRUE(imported(bytes, kStripLayerVersion, read));
        EXPECT_FLOAT_EQ(read.getBezierStep(), c.read);
    }
    // The setter holds the same range, so a negative value cannot size the smoothing.
    EffectLayerTrail set;
    set.setPropertyValue("layer_tr_bezierstep", "-3");
    EXPECT_FLOAT_EQ(set.getBezierStep(), 0.1f);
    String text;
    ASSERT_TRUE(set.getPropertyValue("layer_tr_bezierstep", text));
    EXPECT_EQ(std::stof(std::string(text.c_str())), 0.1f);
    int type = 0;
    ASSERT_TRUE(set.getPropertyType("layer_tr_bezierstep", type));
    EXPECT_EQ(type, EPT_FLOAT_FINE);
}

TEST(EffectLayerLighting, PreparedSizesAndLowerLimits)
{
    struct Case
    {
        const char* segments;
        const char* bolts;
        std::uint32_t preparedSegments, preparedBolts, points;
    };
    const Case cases[] = {
        {"0", "1", 2, 1, 3},
        {"1", "0", 2, 1, 3},
        {"10", "1", 10, 1, 11},
        {"4", "3", 4, 3, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.segments) + " x " + c.bolts);
        EffectLayerLighting lightning;
        lightning.setPropertyValue("layer_ln_segment", c.segments);
        lightning.setPropertyValue("layer_ln_num", c.bolts);
        start(lightning);
        EXPECT_FALSE(lightning.isCurved());
        EXPECT_EQ(lightning.getPreparedSegments(), c.preparedSegments);
        EXPECT_EQ(lightning.getPreparedBolts(), c.preparedBolts);
        EXPECT_EQ(lightning.getPointCount(), c.points);
        EXPECT_EQ(lightning.getFractions().size(), std::size_t{c.preparedSegments} * c.preparedBolts);
    }

    // 10 segments: 9 inner points at tenths; odd bolts run back.
    EffectLayerLighting lightning;
    lightning.setPropertyValue("layer_ln_num", "2");
    start(lightning);
    const std::vector<float>& fractions = lightning.getFractions();
    EXPECT_FLOAT_EQ(fractions[0], 0.1f);
    EXPECT_FLOAT_EQ(fractions[8], 0.9f);
    EXPECT_FLOAT_EQ(fractions[9], 0.9f);
    EXPECT_FLOAT_EQ(fractions[17], 0.1f);

    // A count changed after prepare keeps the prepared arrays until the next prepare.
    lightning.setPropertyValue("layer_ln_segment", "400");
    lightning.setPropertyValue("layer_ln_num", "9");
    for (int i = 0; i < 10; ++i)
        lightning.update(50);
    EXPECT_EQ(lightning.getPointCount(), 21u);
    EXPECT_EQ(lightning.getAngles().size(), 20u);
    String text;
    ASSERT_TRUE(lightning.getPropertyValue("layer_ln_segment", text));
    EXPECT_EQ(text, "400");
}

TEST(EffectLayerLighting, FileCountsBeyondSixteenBitsLeaveTheLayerEmpty)
{
    LogCapture::install();
    const EffectLayerLighting source;
    const std::string bytes = exported(source, kStripLayerVersion);
    // Segments lie 70 bytes before the end of the 94-byte block, the bolt count 66.
    struct Case
    {
        std::uint32_t segments, bolts;
        bool empty;
    };
    const Case cases[] = {
        {70000, 1, true}, {10, 0x10001, true}, {0x40000001, 4, true}, {0xFFFFFFFF, 0xFFFFFFFF, true},
        {1000, 11, true}, {5000, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.segments) + " x " + std::to_string(c.bolts));
        std::string patched = bytes;
        patchUInt(patched, 70, c.segments);
        patchUInt(patched, 66, c.bolts);
        EffectLayerLighting lightning;
        ASSERT_TRUE(imported(patched, kStripLayerVersion, lightning));
        EXPECT_EQ(static_cast<std::uint32_t>(lightning.m_nSegment), c.segments);
        const std::size_t warnings = LogCapture::countContaining("EffectLayerLighting: ");
        start(lightning);
        EXPECT_EQ(LogCapture::countContaining("EffectLayerLighting: ") - warnings, c.empty ? 1u : 0u);
        EXPECT_EQ(lightning.getPointCount() == 0, c.empty);
        lightning.update(200);
        Box box;
        lightning.mergeBoundingBox(box);
    }
}

TEST(EffectLayerLighting, RegenerationClockAndFlyTime)
{
    EffectLayerLighting lightning;
    start(lightning);
    // The restart fills the timer: the first update regenerates (at 16 ms), then every 100 ms
    // with the remainder kept.
    std::vector<int> at;
    for (int time = 16; time <= 230; time += 16)
    {
        const std::uint32_t before = lightning.getRegenerationCount();
        lightning.update(16);
        if (lightning.getRegenerationCount() != before)
            at.push_back(time);
    }
    EXPECT_EQ(at, (std::vector<int>{16, 112, 208}));
    EXPECT_GE(lightning.getCurveOffset(), 0.0f);
    EXPECT_LE(lightning.getCurveOffset(), 0.2f);

    // Fly time 400 ms: a regeneration 100 ms after the restart puts the end a quarter of the
    // way; from 400 ms on it is at the end point.
    EffectLayerLighting flying;
    flying.setPropertyValue("layer_rp_flytime", "400");
    flying.setPropertyValue("layer_ln_timespin", "1");
    flying.setPropertyValue("layer_ln_beginpos", "0 4 0");
    start(flying);
    flying.update(99);
    EXPECT_NEAR(flying.getCurrentEnd().y, 3.0f, 1e-5f);
    for (int i = 0; i < 4; ++i)
        flying.update(100);
    EXPECT_NEAR(flying.getCurrentEnd().y, 0.0f, 1e-5f);

    // Filter 0: amplitudes from the place along the bolt only.
    EffectLayerLighting filtered;
    filtered.setPropertyValue("layer_ln_filter", "0");
    start(filtered);
    filtered.update(16);
    EXPECT_FLOAT_EQ(filtered.getAmplitudes()[0], 0.0f);
    EXPECT_FLOAT_EQ(filtered.getAmplitudes()[8], 0.4f);
    EXPECT_FLOAT_EQ(filtered.getAmplitudes()[5], 1.0f);

    // External points only with the flag.
    EffectLayerLighting external;
    external.setBetweenPoints(Vector3(1.0f), Vector3(2.0f));
    EXPECT_EQ(external.m_vBeginPos, Vector3(0.0f, 2.0f, 0.0f));
    external.setPropertyValue("layer_ln_extenal", "true");
    external.setBetweenPoints(Vector3(1.0f), Vector3(2.0f));
    EXPECT_EQ(external.m_vBeginPos, Vector3(1.0f));
    EXPECT_EQ(external.m_vEndPos, Vector3(2.0f));
}

TEST(EffectLayerLighting, SplineKeyFrameGivesOneBoltAlongIt)
{
    EffectLayerLighting lightning;
    lightning.setPropertyValue("layer_ln_num", "3");
    lightning.setPropertyValue("layer_ln_segment", "4");
    auto* keyFrame = new EffectKeyFrame();
    keyFrame->m_nDuration = -1;
    keyFrame->m_nMode = EffectKeyFrame::IM_SPLINE;
    const Vector3 path[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    keyFrame->setSplinePoints(path, 3);
    lightning.addKeyFrame(keyFrame);
    lightning.prepare();
    ASSERT_TRUE(lightning.isCurved());
    EXPECT_EQ(lightning.getPreparedBolts(), 1u);
    EXPECT_EQ(lightning.getPointCount(), 5u);
    ASSERT_EQ(lightning.getCurvePoints().size(), 5u);
    EXPECT_NEAR(lightning.getCurvePoints()[2].y, 1.0f, 1e-5f);
    EXPECT_NEAR(lightning.getCurvePoints()[1].x, 0.4375f, 1e-5f);
    // The polyline through 41 points of the arch is a little longer than its chords.
    EXPECT_GT(lightning.getCurveLength(), 2.0f * std::sqrt(2.0f) - 0.01f);
    EXPECT_LT(lightning.getCurveLength(), 3.0f);
    lightning.restart();
    lightning.update(16);
    ASSERT_EQ(lightning.getOffsetPoints().size(), 4u);
}

TEST(EffectLayerRope, FlyOutBowAndScroll)
{
    // Fly time 1000 ms with 10 segments: 2, 5 and 10 segments at 250, 500 and 1000 ms; a ratio
    // of 0.1 is raised to 2.
    EffectLayerRope rope;
    rope.setPropertyValue("layer_rp_flytime", "1000");
    rope.setPropertyValue("layer_rp_uvscale", "0.5");
    start(rope);
    struct Step
    {
        std::int32_t delta;
        std::uint32_t segments;
        float offset;
    };
    // The first update after the restart plays one more ms as the layer begins.
    const Step steps[] = {{99, 2, 0.0f}, {150, 2, 0.0f}, {250, 5, 0.0f}, {500, 10, -0.25f}, {1000, 10, -0.75f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.delta);
        rope.update(step.delta);
        EXPECT_EQ(rope.getDrawnSegments(), step.segments);
        EXPECT_NEAR(rope.getTextureOffset(), step.offset, 1e-5f);
    }
    rope.restart();
    EXPECT_EQ(rope.getTextureOffset(), 0.0f);

    // Fly time 0: all segments and the scroll at once.
    EffectLayerRope atOnce;
    atOnce.setPropertyValue("layer_rp_uvscale", "1");
    start(atOnce);
    atOnce.update(100);
    EXPECT_EQ(atOnce.getDrawnSegments(), 10u);
    EXPECT_LT(atOnce.getTextureOffset(), 0.0f);

    struct Bow
    {
        const char* label;
        float restLength;
        float sideways;
    };
    // With the normal (0, 0, 1): S = dir (0, 1, 0) x N = (1, 0, 0).
    for (const Bow& bow : {Bow{"rest length equal to the distance", 2.0f, 0.0f}, Bow{"rest 3 for 2 apart", 3.0f, 1.5f}})
    {
        SCOPED_TRACE(bow.label);
        EffectLayerRope bowed;
        bowed.setPropertyValue("layer_rp_curvedlen", String(std::to_string(bow.restLength).c_str()));
        bowed.setPropertyValue("layer_ln_usenormal", "true");
        bowed.setPropertyValue("layer_ln_normal", "0 0 1");
        bowed.setPropertyValue("layer_rp_segment", "2");
        start(bowed);
        bowed.update(16);
        // The middle point lies sideways by S x |rest - L| x rest / L.
        ASSERT_EQ(bowed.getPoints().size(), 3u);
        EXPECT_NEAR(bowed.getPoints()[1].x, bow.sideways, 1e-5f);
        EXPECT_NEAR(bowed.getPoints()[1].y, 1.0f, 1e-5f);
        EXPECT_NEAR(bowed.getPoints()[0].y, 2.0f, 1e-6f);
        EXPECT_NEAR(bowed.getPoints()[2].y, 0.0f, 1e-6f);
    }

    // Points on each other give a rope lying on them, not a strip of not-a-numbers.
    EffectLayerRope collapsed;
    collapsed.setPropertyValue("layer_rp_endpos", "0 2 0");
    start(collapsed);
    collapsed.update(16);
    for (const Vector3& point : collapsed.getPoints())
        EXPECT_EQ(point, Vector3(0.0f, 2.0f, 0.0f));
}

TEST(EffectLayerRope, BlockOrderAndSegmentLimits)
{
    EffectLayerRope source;
    source.setPropertyValue("layer_rp_uvscale", "0.5");
    source.setPropertyValue("layer_rp_curvedlen", "3");
    source.setPropertyValue("layer_rp_flytime", "250");
    source.setPropertyValue("layer_ln_extenal", "true");
    const std::string bytes = exported(source, kStripLayerVersion);
    const std::string block = EffectBytes()
                                  .floats({0, 2, 0, 0, 0, 0})
                                  .u32(10)
                                  .floats({0.1f, 0.1f, 0.1f, 0.1f, 1.0f, 0.5f, 3.0f})
                                  .u8(0)
                                  .floats({0, 1, 0})
                                  .u8(1)
                                  .i32(250)
                                  .str();
    ASSERT_EQ(block.size(), 74u);
    EXPECT_EQ(bytes.substr(bytes.size() - block.size()), block);
    EffectLayerRope read;
    ASSERT_TRUE(imported(bytes, kStripLayerVersion, read));
    EXPECT_FLOAT_EQ(read.m_fUVScale, 0.5f);
    EXPECT_FLOAT_EQ(read.m_fCurvedLen, 3.0f);
    EXPECT_TRUE(read.m_bExtenal);
    EXPECT_EQ(read.m_nFlyTime, 250);

    // Segments below 2 from the setter become 2; from the file, prepare raises them; a count
    // whose strip cannot fit 16-bit indices leaves the layer empty.
    EffectLayerRope set;
    set.setPropertyValue("layer_rp_segment", "1");
    EXPECT_EQ(set.m_nSegment, 2);
    LogCapture::install();
    for (std::uint32_t segments : {0u, 1u, 20000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(segments);
        std::string patched = bytes;
        patchUInt(patched, 50, segments);
        EffectLayerRope rope;
        ASSERT_TRUE(imported(patched, kStripLayerVersion, rope));
        const std::size_t warnings = LogCapture::countContaining("EffectLayerRope: ");
        start(rope);
        const bool fits = segments < 20000u;
        EXPECT_EQ(rope.getPoints().size(), fits ? 3u : 0u);
        EXPECT_EQ(LogCapture::countContaining("EffectLayerRope: ") - warnings, fits ? 0u : 1u);
        rope.update(16);
        Box box;
        rope.mergeBoundingBox(box);
    }

    // A segment count changed after prepare keeps the prepared points until the next prepare.
    EffectLayerRope prepared;
    start(prepared);
    prepared.setPropertyValue("layer_rp_segment", "300");
    prepared.update(16);
    EXPECT_EQ(prepared.getPoints().size(), 11u);
    EXPECT_EQ(prepared.getDrawnSegments(), 10u);
}

TEST(EffectStripLayers, TheFactoryMakesThemAndCopiesTheirProperties)
{
    struct Case
    {
        std::uint32_t code;
        std::size_t ownProperties;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {EffectLayerTrail::kType, 6, "layer_tr_durationtime", "321"},
        {EffectLayerLighting::kType, 19, "layer_ln_deviation", "0.75"},
        {EffectLayerRope::kType, 14, "layer_rp_uvscale", "2.5"},
    };
    StringVector base;
    EffectLayerTrail().EffectLayer::getPropertyList(base);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        std::unique_ptr<EffectLayer> layer(EffectSystemManager::createLayer(c.code));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getType(), static_cast<std::int32_t>(c.code));
        StringVector names;
        layer->getPropertyList(names);
        EXPECT_EQ(names.size(), base.size() + c.ownProperties);
        ASSERT_TRUE(layer->setPropertyValue(c.key, c.value));
        std::unique_ptr<EffectLayer> copy(EffectSystemManager::cloneLayer(layer.get()));
        ASSERT_NE(copy, nullptr);
        String text;
        ASSERT_TRUE(copy->getPropertyValue(c.key, text));
        EXPECT_EQ(std::stof(std::string(text.c_str())), std::stof(c.value));
        EXPECT_EQ(exported(*copy, kStripLayerVersion), exported(*layer, kStripLayerVersion));
        EXPECT_FALSE(layer->setPropertyValue("layer_xx_unknown", "1"));
    }
}
