// A particle controller set of six kinds (translation, self-rotation, colour change, scale
// change, colour set, force) run on 1,000,000 particles, against the same gates and arithmetic
// written inline in a plain loop over the same records; main prints the time ratio (ours /
// inline, below 1 means ours is faster). The particles are restored and passed to the set's
// controlParticles in runs of eight, as a particle layer does.

#include "engine/effect/EffectColorChange.h"
#include "engine/effect/EffectColorSet.h"
#include "engine/effect/EffectForce.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectRotationSelf.h"
#include "engine/effect/EffectScaleChange.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectTranslation.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int PARTICLE_COUNT = 1000000;
// The inline loop gates on these two numbers while the controllers get theirs as the strings "10"
// and "1500" in Setup. Change them together, or the two sides do different work.
constexpr std::int32_t BEGIN_MS = 10;
constexpr std::int32_t END_MS = 1500;

// Empty overrides give the benchmark a layer it can construct without any drawing; what matters
// here is its orientation, which turns the force.
class BenchLayer : public ZEPH::EffectLayer
{
public:
    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
};

// Holds the one set of particles and parameters that both benchmarks use. The controller pointers
// are kept after addController so that the inline loop reads the very values the set works with.
struct Setup
{
    BenchLayer layer;
    ZEPH::EffectSystem effect{"bench", false, false};
    ZEPH::EffectParticleControllerSet set;
    std::vector<ZEPH::EffectParticle> particles;
    ZEPH::EffectTranslation* translation = new ZEPH::EffectTranslation();
    ZEPH::EffectRotationSelf* self = new ZEPH::EffectRotationSelf();
    ZEPH::EffectColorChange* change = new ZEPH::EffectColorChange();
    ZEPH::EffectScaleChange* scale = new ZEPH::EffectScaleChange();
    ZEPH::EffectColorSet* colourSet = new ZEPH::EffectColorSet();
    ZEPH::EffectForce* force = new ZEPH::EffectForce();

    Setup() : particles(PARTICLE_COUNT)
    {
        // Unit length (0.5 + 0.5 = 1) but not the identity, so turning the force by the layer is
        // real work.
        layer.m_qOrientation = ZEPH::Quaternion(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f);
        translation->m_direction = ZEPH::Vector3(0.0f, 1.0f, 0.0f);
        translation->m_speed = 2.0f;
        translation->m_addSpeed = 1.0f;
        self->m_speed = 90;
        self->m_addSpeed = 10;
        change->m_red = -64;
        change->m_alpha = -128;
        scale->m_scale = 0.5f;
        colourSet->m_setNum = 2;
        colourSet->m_targetColour1 = ZEPH::Color(1.0f, 0.5f, 0.0f, 1.0f);
        colourSet->m_time1 = 300;
        colourSet->m_targetColour2 = ZEPH::Color(0.0f, 0.0f, 1.0f, 0.0f);
        colourSet->m_time2 = 600;
        force->m_force = ZEPH::Vector3(1.0f, -9.8f, 0.0f);
        for (ZEPH::EffectController* controller : std::initializer_list<ZEPH::EffectController*>{
                 translation, self, change, scale, colourSet, force})
        {
            controller->setPropertyValue("controller_begintime", "10");
            controller->setPropertyValue("controller_endtime", "1500");
            set.addController(controller);
        }
        // Comes after the parameters and the time window are set on every controller, and before
        // the first pass.
        set.resetControllers();
        for (int i = 0; i < PARTICLE_COUNT; ++i)
        {
            ZEPH::EffectParticle& particle = particles[i];
            particle.m_vPosition = ZEPH::Vector3(float(i % 7), float(i % 11), float(i % 13));
            // Saved once the position is set, so the restore at the start of each pass undoes the
            // movement of the pass before instead of letting it add up.
            particle.save();
            // Ages run from 0 to 1999, so each gate is met: of every 2000 particles, 11 (0 to 10)
            // are not yet in the window and 499 (1501 to 1999) are past its end.
            particle.m_nAge = i % 2000;
        }
    }
};

// Built on the first call and then shared, so building a million particles is paid once and both
// benchmarks work on the same records.
Setup& setup()
{
    static Setup instance;
    return instance;
}

void ControlParticles_Ours(benchmark::State& state)
{
    Setup& s = setup();
    constexpr std::size_t RUN = 8;
    ZEPH::EffectParticle* run[RUN];
    for (auto _ : state)
    {
        for (std::size_t first = 0; first < s.particles.size(); first += RUN)
        {
            // 1,000,000 divides into 125,000 full runs; the minimum keeps the last run in bounds
            // if the count stops being a multiple of eight.
            const std::size_t count = std::min(RUN, s.particles.size() - first);
            for (std::size_t i = 0; i < count; ++i)
            {
                run[i] = &s.particles[first + i];
                run[i]->restore();
            }
            s.set.controlParticles(run, count, &s.layer, &s.effect);
        }
        // Makes the compiler treat the particle writes as observed, so no pass can be optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLE_COUNT);
}

// Limits a channel to 0 to 1. The second test is written as c >= 0 so that NaN, which fails both
// comparisons, comes out as 0.
float clampChannel(float c)
{
    if (c > 1.0f)
        c = 1.0f;
    return c >= 0.0f ? c : 0.0f;
}

void ControlParticles_Inline(benchmark::State& state)
{
    Setup& s = setup();
    const ZEPH::EffectTranslation& ts = *s.translation;
    const ZEPH::EffectRotationSelf& rs = *s.self;
    const ZEPH::EffectColorChange& cc = *s.change;
    const ZEPH::EffectScaleChange& sc = *s.scale;
    const ZEPH::EffectColorSet& cs = *s.colourSet;
    const ZEPH::EffectForce& f = *s.force;
    // The colour times are lengths, turned here into points on the particle's age: 10, 10 + 300 =
    // 310 and 310 + 600 = 910.
    const std::int64_t ends[3] = {BEGIN_MS, BEGIN_MS + cs.m_time1, BEGIN_MS + cs.m_time1 + cs.m_time2};
    const ZEPH::Color* targets[3] = {&cs.m_beginColour, &cs.m_targetColour1, &cs.m_targetColour2};
    for (auto _ : state)
    {
        for (ZEPH::EffectParticle& p : s.particles)
        {
            p.restore();
            // The begin is exclusive: age 10 is only restored, age 11 is the first to be
            // controlled, with dt = 1.
            if (p.m_nAge <= BEGIN_MS)
                continue;
            // The snapshot has to precede the writes to colour and scale below, since both changes
            // start from the saved values.
            if (!p.m_bControllersStarted)
            {
                p.saveColourAndScale();
                p.m_bControllersStarted = true;
            }
            // Past the end the effect of the controllers is held, not dropped: age 1999 is treated
            // as 1500, which gives dt = 1490.
            const std::int32_t t = p.m_nAge > END_MS ? END_MS : p.m_nAge;
            const float dt = float(std::int64_t(t) - BEGIN_MS);
            const float sec = dt * 0.001f;
            const float s2 = dt * dt * (0.001f * 0.001f);
            // Distance as a polynomial in seconds, with s2 as seconds squared. At dt = 1000 the
            // speed of 2 gives 2 and the acceleration of 1 gives 0.5, before the two higher terms.
            const float d = (sec * ts.m_addSpeedSquare + ts.m_addSpeed * 0.5f + s2 * ts.m_addSpeedCube) * s2 + sec * ts.m_speed;
            p.m_vPosition += ts.m_direction * d;
            // Computed from the saved angle, not added to the current one. After one second: (10 *
            // 0.5 + 90) * 1 = 95 more.
            p.m_fSelfRotation = p.m_fSavedSelfRotation + (float(rs.m_addSpeed) * 0.5f * sec + float(rs.m_speed)) * sec;
            // The factor is 1/256, which brings the integer rates to the 0 to 1 colour range:
            // after one second red -64 is -0.25 and alpha -128 is -0.5.
            const float k = sec * 0.00390625f;
            const ZEPH::Color& from = p.m_savedColour;
            p.m_colour = ZEPH::Color(clampChannel(from.r + float(cc.m_red) * k), clampChannel(from.g + float(cc.m_green) * k),
                                     clampChannel(from.b + float(cc.m_blue) * k), clampChannel(from.a + float(cc.m_alpha) * k));
            float v = p.m_fSavedScale + sec * sc.m_scale;
            if (v > sc.m_maxScale)
                v = sc.m_maxScale;
            // The minimum is applied last, so it wins if the limits ever cross.
            p.m_fScale = v >= sc.m_minScale ? v : sc.m_minScale;
            // These defaults stand when no end lies ahead (t of 910 or more): both ends are the
            // last colour and x is 0, so that colour is held.
            int from_ = 2;
            int to = 2;
            float x = 0.0f;
            for (int n = 0; n <= 2; ++n)
            {
                if (t >= ends[n])
                    continue;
                if (n > 0)
                {
                    from_ = n - 1;
                    to = n;
                    // For t = 460 the first end ahead is 910, so the blend goes from colour 1 to
                    // colour 2 with x = (460 - 310) / 600 = 0.25, giving (0.75, 0.375, 0.25,
                    // 0.75).
                    x = float(t - ends[n - 1]) / float(ends[n] - ends[n - 1]);
                }
                else
                    from_ = to = 0;
                break;
            }
            const ZEPH::Color& a = *targets[from_];
            const ZEPH::Color& b = *targets[to];
            // Replaces what the colour change wrote above, so the order of the two decides the
            // final colour.
            p.m_colour = ZEPH::Color(a.r + (b.r - a.r) * x, a.g + (b.g - a.g) * x, a.b + (b.b - a.b) * x, a.a + (b.a - a.a) * x);
            const ZEPH::Vector3 turned = (s.layer.m_qOrientation * ZEPH::Quaternion::IDENTITY).rotate(f.m_force);
            // Half the force times seconds squared, in milliseconds: at dt = 1000 the factor is
            // 1000 * 0.001 * 1000 * 0.0005 = 0.5.
            p.m_vPosition += turned * (dt * 0.001f * dt) * 0.0005f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLE_COUNT);
}
}

BENCHMARK(ControlParticles_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlParticles_Inline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The reporter pairs results by the kind that ends each benchmark's name, so the suffixes Ours
    // and Inline must match the functions registered above.
    Bench::RatioReporter reporter("ours / inline time", "Ours", "Inline", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
