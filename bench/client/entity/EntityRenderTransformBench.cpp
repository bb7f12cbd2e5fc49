// The client entity's render transform of a frame against the same arithmetic written inline.
//
// BM_EntityRenderTransform: for 1,000 client entities half way through a server move (a tenth
// riding a seat of another, a tenth hitched to another), the interpolated position, the actor
// rotation and the eye position at the frame's partial tick, against the same lerps, Euler
// quaternions and turned eye offsets written out here over the same fields, which find the ridden
// and the carrying entity in the world once each. "ratio" is ours over
// the inline arithmetic (target at most 1.5).

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientTransforms.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/entity/RecordingActorSource.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Indexes 0 to 99 ride, 100 to 199 carry and 200 to 299 are hitched. The constructor splits the
// groups by Entities / 10, so the count has to stay a multiple of ten and at least 30.
constexpr int Entities = 1000;
// Index i has id FirstId + i, so ids run from 100 to 1099. They must stay positive, because
// reference() takes a rideOnId of 0 or less and a hitchingToId of 0 as no link.
constexpr int FirstId = 100;
constexpr float Partial = 0.3f;

using QUADRON::EntityClientTransforms::wrapDegrees;

struct RenderTransformWorld
{
    RenderTransformWorld()
    {
        QUADRON::registerLogicInstanceClasses();
        QUADRON::EntityClient::registerClass();
        // The teardown clears this creator again, so that it doesn't carry over into whatever runs
        // next in the process.
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
            auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(std::map<std::string, float>{});
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        world = std::make_unique<QUADRON::World>();
        luaL_dostring(world->getLuaState(), "function handle_tick() end function release_game() end");
        auto config = std::make_shared<QUADRON::EntityConfig>();
        // This is the only seat of the shared configuration, so rideOnIdx 0 and the ridePos[0]
        // read in reference() name the same one.
        config->ridePos.push_back(QUADRON::EntityRidePos{ZEPH::Vector3(0.5f, 1.0f, -0.3f), 15.0f});
        for (int i = 0; i < Entities; ++i)
        {
            // The vector keeps a plain pointer and nothing here deletes it; the destructor passes
            // it to removeObject.
            auto* entity = new QUADRON::EntityClient(config, world.get(), FirstId + i);
            const float x = static_cast<float>(i);
            entity->setPosition(ZEPH::Vector3(x, 0.0f, 0.0f));
            entity->setRotationYaw(static_cast<float>(i % 360), false);
            entity->setMove(0, ZEPH::Vector3(x + 1.0f, 0.5f, 2.0f), static_cast<float>((i * 7) % 360), 10.0f, 4.0f,
                            0.0f, false);
            entity->setBodyYaw(static_cast<float>((i * 3) % 360), false);
            // reference() applies a pitch to every rotation, so the body pitch is left unlocked
            // here.
            entity->prop.lockRotateBodyPitch = 0;
            entities.push_back(entity);
        }
        // The ticks come after setMove, so there is a move to interpolate, and before the links
        // are set, so no entity is riding or hitched while they run.
        world->tick();
        world->tick();
        // The first hundred ride the next hundred's seats; the hundred after those stand on them.
        for (int i = 0; i < Entities / 10; ++i)
        {
            // For i = 0 the entity with id 100 rides id 200, and index 200 (id 300) is hitched to
            // that same id 200. Carriers have no link of their own, which is why reference()
            // follows a link one level deep only.
            entities[i]->rideOnId = FirstId + Entities / 10 + i;
            entities[i]->rideOnIdx = 0;
            entities[2 * Entities / 10 + i]->hitchingToId = FirstId + Entities / 10 + i;
            entities[2 * Entities / 10 + i]->hitchingPos = ZEPH::Vector3(0.2f, 1.0f, 0.1f);
        }
    }
    ~RenderTransformWorld()
    {
        // The entities leave while the world still exists; the world goes next, and the render
        // manager after it.
        for (QUADRON::EntityClient* entity : entities)
            world->removeObject(entity);
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
    }

    void ours()
    {
        for (QUADRON::EntityClient* entity : entities)
        {
            benchmark::DoNotOptimize(entity->getRenderPlacement(Partial));
        }
    }

    // The smoothed move of an entity, written out.
    ZEPH::Vector3 lerped(const QUADRON::EntityClient& e, float f) const
    {
        return e.m_prevPosition + (e.getPosition() - e.m_prevPosition) * f;
    }
    float fraction(const QUADRON::EntityClient& e) const
    {
        // The time since the move began, in ticks, with the frame's partial tick included.
        const float elapsed = static_cast<float>(e.getTickCount()) + Partial - e.m_moveStartTick;
        // With 2.3 ticks elapsed of 4 the fraction is 0.575, and from 4 ticks on it stays at 1.
        // Testing for zero first also keeps 0 / 0 out when there are no smoothing ticks.
        return elapsed <= 0.0f ? 0.0f : std::min(elapsed / e.m_moveSmoothTicks, 1.0f);
    }
    float bodyYaw(const QUADRON::EntityClient& e) const
    {
        // The body yaw blends over a single tick by Partial, while position and pitch blend over
        // the whole move by f. Wrapping the difference takes the short way round: from 350 to 10
        // degrees it is 20, giving 356.
        return e.m_prevBodyYaw + wrapDegrees(e.m_bodyYaw - e.m_prevBodyYaw) * Partial;
    }

    float pitch(const QUADRON::EntityClient& e, float f) const
    {
        return e.m_renderPitchStart + wrapDegrees(e.getRotationPitch() - e.m_renderPitchStart) * f;
    }

    void reference()
    {
        constexpr float RadiansPerDegree = 0.017453292f;
        for (const QUADRON::EntityClient* entity : entities)
        {
            const QUADRON::EntityClient& e = *entity;
            const float f = fraction(e);
            ZEPH::Vector3 position;
            float yaw = bodyYaw(e);
            ZEPH::Quaternion turner;
            bool ownTurner = true;
            // Riding takes precedence over hitching when both ids are set.
            if (e.rideOnId > 0)
            {
                // The result is dereferenced and cast unchecked, so the id must belong to a live
                // EntityClient of this world.
                const auto& mount = static_cast<const QUADRON::EntityClient&>(*world->getEntity(e.rideOnId));
                const QUADRON::EntityRidePos& seat = mount.config->ridePos[0];
                const float mountYaw = bodyYaw(mount);
                const float b = mountYaw * RadiansPerDegree;
                const ZEPH::Vector3& s = seat.position;
                // The seat offset is turned about the vertical axis by the mount's body yaw. At 90
                // degrees (0.5, 1, -0.3) becomes (0.3, 1, 0.5).
                position = lerped(mount, fraction(mount)) +
                           ZEPH::Vector3(s.x * std::cos(b) - s.z * std::sin(b), s.y, s.x * std::sin(b) + s.z * std::cos(b));
                yaw = mountYaw + seat.yaw;
                // A rider's eye offset turns with the mount's pitch and yaw, without the seat's
                // own 15 degrees.
                turner = ZEPH::Quaternion::fromEulerAngles(pitch(mount, fraction(mount)), -mountYaw, 0.0f);
                ownTurner = false;
            }
            else if (e.hitchingToId != 0)
            {
                const auto& carrier = static_cast<const QUADRON::EntityClient&>(*world->getEntity(e.hitchingToId));
                const ZEPH::Vector3 pending = e.getPosition() - e.m_prevPosition;
                // This equals hitchingPos - pending * (1 - f), so the entity trails its place on
                // the carrier and reaches it at f = 1. With pending (1, 0, 0) and f = 0.5, (0.2,
                // 1, 0.1) gives (-0.3, 1, 0.1).
                position = lerped(carrier, fraction(carrier)) + (e.hitchingPos - pending) + pending * f;
            }
            else
                position = lerped(e, f);
            const ZEPH::Quaternion rotation = ZEPH::Quaternion::fromEulerAngles(pitch(e, f), -yaw, 0.0f);
            const ZEPH::Vector3 eye = position + (ownTurner ? rotation : turner) * ZEPH::Vector3(0.0f, e.prop.eyeHeight, 0.0f);
            // Each of the three results is consumed separately, or the compiler could drop the
            // arithmetic behind an unused one.
            benchmark::DoNotOptimize(position);
            benchmark::DoNotOptimize(rotation);
            benchmark::DoNotOptimize(eye);
        }
    }

    std::unique_ptr<QUADRON::World> world;
    std::vector<QUADRON::EntityClient*> entities;
};
}

namespace
{
void BM_EntityRenderTransform(benchmark::State& state)
{
    // Built once, outside the timed callback, so setup doesn't count for either side.
    RenderTransformWorld frame;
    ScriptBench::timePairedRuns(state, 1, "inline", [&](bool ours) {
        if (ours)
            frame.ours();
        else
            frame.reference();
    });
    // Reads a counter that the paired runs leave behind, so it has to follow them; 2500 ns becomes
    // 2.5.
    state.counters["frame_us"] = state.counters["ours_ns"] / 1e3;
}
BENCHMARK(BM_EntityRenderTransform)->Unit(benchmark::kMicrosecond);
}
