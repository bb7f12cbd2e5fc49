// 10,000 skill attacks in flight along motion kind 2 (the sideways throw), one attacker and one
// target, through update at 16 ms a frame, against a plain loop doing the same path arithmetic
// and fly-node writes over records made beforehand. Target: at most 1.3x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillAttack.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Flies 10,000 attacks from one attacker to one target, and beside them as many plain records that
// follow the same path formula. Every record is copied from an attack that has been prepared and
// started, so both sides begin with the same motion values. Each step works out a place, writes it
// to the flight's own node and turns the node along its movement.
constexpr int kAttacks = 10000;
constexpr std::uint32_t kFrameMs = 16;
// Slow enough that no attack arrives while timed.
constexpr float kSpeed = 0.01f;
constexpr ZEPH::Vector3 kUp{0.0f, 1.0f, 0.0f};

struct PlainFlight
{
    ZEPH::Vector3 start;
    ZEPH::Vector3 previous;
    // The first four come from m_motion[0] to m_motion[3] in this order, so the aggregate filled
    // in the set-up loop depends on it. Both times are in seconds.
    float v, a, share, side, time, elapsed;
    ZEPH::SceneNode* node;
};

// Gives the rotation that carries kUp onto dir, which must have unit length. The cosine is bounded
// because rounding can push it just past 1, where acos gives no number.
ZEPH::Quaternion plainTurnFromUp(const ZEPH::Vector3& dir)
{
    const float cosine = dir.dot(kUp);
    const float angle = cosine <= -1.0f ? ZEPH::Math::PI : (cosine >= 1.0f ? 0.0f : std::acos(cosine));
    ZEPH::Vector3 axis = kUp.cross(dir);
    // When dir lies along kUp the cross product has no direction, so x is used: (0, -1, 0) becomes
    // a half turn about x.
    if (axis.normalise() <= 1e-8f)
        axis = ZEPH::Vector3(1.0f, 0.0f, 0.0f);
    return ZEPH::Quaternion::fromAxisAngle(axis, angle);
}

void plainStep(PlainFlight& f, const ZEPH::Vector3& end, const ZEPH::Quaternion& base)
{
    f.elapsed += static_cast<float>(kFrameMs) * 0.001f;
    const float t = f.elapsed / f.time;
    const float tau = t * f.time;
    ZEPH::Vector3 dir = end - f.start;
    dir.normalise();
    // The sideways direction is level and square to the flight: a dir of (0.8, 0, 0.6) gives
    // (-0.6, 0, 0.8).
    ZEPH::Vector3 side = dir.cross(kUp);
    side.normalise();
    ZEPH::Vector3 p;
    if (t < f.share)
        p = f.start + side * (f.side * tau) - dir * (tau * (f.v + f.a * tau * 0.5f));
    else
    {
        // The second part starts from the sideways drift alone and runs straight to the end. With
        // a share of 0.25, t = 0.625 is half of the way.
        const ZEPH::Vector3 q = f.start + side * (f.side * f.time * f.share);
        p = q + (end - q) * ((t - f.share) / (1.0f - f.share));
    }
    f.node->setLocalPosition(p);
    // Without movement there is no direction to turn to, so the node keeps its last orientation.
    if (p != f.previous)
    {
        ZEPH::Vector3 move = p - f.previous;
        move.normalise();
        f.previous = p;
        f.node->setLocalOrientation(plainTurnFromUp(move) * base);
    }
    f.node->update(false);
}

void SkillAttackUpdatesVersusAPlainPathLoop(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-skill-attacks");
    ZEPH::ActorManager& manager = world.start();
    auto* attacker = new ZEPH::ActorObject(false, true, 0, false, false);
    auto* target = new ZEPH::ActorObject(false, true, 0, false, false);
    manager.insertLiveActor(attacker);
    manager.insertLiveActor(target);
    attacker->SetPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    target->SetPosition(ZEPH::Vector3(8.0f, 0.0f, 6.0f));

    ZEPH::Math::UnitRandom(5);
    std::vector<std::unique_ptr<ZEPH::SkillAttack>> attacks;
    std::vector<PlainFlight> plain;
    std::vector<std::unique_ptr<ZEPH::SceneNode>> plainNodes;
    for (int i = 0; i < kAttacks; ++i)
    {
        auto attack = std::make_unique<ZEPH::SkillAttack>();
        attack->hasFly = true;
        attack->fly.motionKind = 2;
        attack->fly.speed = kSpeed;
        // The target and fly settings are in place before prepare and start, and the motion values
        // are copied only after both calls.
        attack->setTarget(target);
        attack->prepare(attacker);
        attack->start();
        plainNodes.push_back(std::make_unique<ZEPH::SceneNode>());
        plain.push_back({attack->m_start, attack->m_start, attack->m_motion[0], attack->m_motion[1],
                         attack->m_motion[2], attack->m_motion[3], attack->m_fFlyTime, 0.0f, plainNodes.back().get()});
        attacks.push_back(std::move(attack));
    }
    ZEPH::SceneNode* end = target->getSceneNode();

    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            for (auto& attack : attacks)
                attack->update(kFrameMs);
        },
        [&](int) {
            // Read once per run, as neither actor is moved while the flights are stepped.
            const ZEPH::Vector3 at = end->getWorldPosition();
            const ZEPH::Quaternion base = attacker->getOrientation();
            for (PlainFlight& flight : plain)
                plainStep(flight, at, base);
        },
        [] {});
    benchmark::DoNotOptimize(plain.data());
    // The attacks were given pointers to both actors, so they go before the actors are destroyed.
    attacks.clear();
    manager.DestroyActor(attacker);
    manager.DestroyActor(target);
    manager.preUpdateActors();
    manager.DestroyDelayActors(true);
}
}

BENCHMARK(SkillAttackUpdatesVersusAPlainPathLoop)->Unit(benchmark::kMillisecond);
