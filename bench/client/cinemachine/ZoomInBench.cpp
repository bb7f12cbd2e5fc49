// The obstacle avoider's frame against one direct closest-hit ray test of the same physics world
// over the same segment with the same filters.
//
// BM_ZoomInFrame: 64 cameras on a ring of radius 9 around a look-at point standing on a flat
// floor of solid blocks inside a ring wall 5 to 6 units out, 4 blocks high, whose sectors
// alternate between blocks that stop the camera and glass that does not. Half of the cameras
// sit at the look-at height (through the wall), half below the floor. Ours runs the camera's
// stages with "ZoomIn" as the avoider, the client world object's map reached through the
// brain's link; the reference casts PhysicsWorld::rayTest from the look-at point to the camera
// into the avoider's own callback and moves the camera the same way. The paired runs time both
// in every iteration; "ratio" is ours over the reference's (target at most 1.2).

#include "bench/client/world/QuadronBenchWorld.h"
#include "bench/engine/script/PairedRuns.h"
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/cinemachine/ZoomIn.h"
#include "client/world/MapInstanceClient.h"
#include "engine/math/Ray.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfigManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <vector>

namespace
{
constexpr int MapSide = 64;
constexpr int Cameras = 64;
constexpr float Frame = 1.0f / 60.0f;

constexpr std::uint32_t Stone = 1;
constexpr std::uint32_t Glass = 2;

struct AvoiderBenchWorld : QuadronBench::QuadronWorld
{
    AvoiderBenchWorld() : QuadronWorld(PELORIN_MEDIA_ROOT)
    {
        defineBlock(Stone, "return {}");
        defineBlock(Glass, "return {blockCameraOnCollision = false}");
        map = quadron->world->createMap(1, "avoider#MEMORY#", false);
        quadron->setCurMap(1, Centre);
        for (int x = 0; x < MapSide; ++x)
            for (int z = 0; z < MapSide; ++z)
            {
                const float dx = static_cast<float>(x) + 0.5f - Centre.x;
                const float dz = static_cast<float>(z) + 0.5f - Centre.z;
                const float radius = std::sqrt(dx * dx + dz * dz);
                const int sector = static_cast<int>((std::atan2(dz, dx) + 3.1415927f) * 4.0f / 3.1415927f);
                const int top = radius >= 5.0f && radius < 6.0f ? FloorTop + 4 : FloorTop;
                for (int y = 0; y < top; ++y)
                    map->setBlockIdSimple({x, y, z}, y < FloorTop || sector % 2 == 0 ? Stone : Glass);
            }
    }

    void defineBlock(std::uint32_t id, const char* table)
    {
        lua_State* L = quadron->world->getLuaState();
        luaL_dostring(L, table);
        quadron->world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false);
        lua_settop(L, 0);
    }

    static constexpr int FloorTop = 30;
    static constexpr ZEPH::Vector3 Centre{32.0f, 31.5f, 32.0f};
    QUADRON::MapInstance* map = nullptr;
};

// The look-at instance: only its presence matters to the avoider.
class LookAtInstance : public QUADRON::Instance
{
public:
    ~LookAtInstance() override { markRemoved(); }
    const ZEPH::Vector3& getRenderPosition() override { return position; }
    const ZEPH::Quaternion& getRenderRotation() override { return rotation; }

    ZEPH::Vector3 position = AvoiderBenchWorld::Centre;
    ZEPH::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

void BM_ZoomInFrame(benchmark::State& state)
{
    AvoiderBenchWorld bench;
    ZEPH::Singleton<Cinemachine::Brain>::create();
    {
        LookAtInstance lookAt;
        lua_State* L = luaL_newstate();
        luaL_dostring(L, "return {type = 'ZoomIn'}");
        Cinemachine::VirtualCamera camera("avoider");
        camera.lookAtId = lookAt.getInstanceID();
        camera.setMutator(Cinemachine::Avoider,
                          Cinemachine::VirtualCamera::createMutator(LUA_REGISTER::LuaFunctionRef(L, -1)));
        lua_settop(L, 0);

        std::vector<ZEPH::Vector3> positions;
        for (int i = 0; i < Cameras; ++i)
        {
            const float angle = 6.2831853f * static_cast<float>(i) / Cameras;
            const float height = (i % 2 == 0) ? -4.0f : 0.0f;
            positions.push_back(lookAt.position + ZEPH::Vector3(9.0f * std::cos(angle), height, 9.0f * std::sin(angle)));
        }
        Cinemachine::CameraState& cameraState = camera.m_state;
        Cinemachine::CameraState plain = cameraState;
        std::int64_t hits = 0;
        ScriptBench::timePairedRuns(state, Cameras, "rayTest", [&](bool ours) {
            for (const ZEPH::Vector3& position : positions)
            {
                if (ours)
                {
                    cameraState.referenceLookAt = lookAt.position;
                    cameraState.rawPosition = position;
                    cameraState.positionCorrection = {0.0f, 0.0f, 0.0f};
                    camera.mutate(Frame);
                    hits += cameraState.rawPosition != position;
                }
                else
                {
                    plain.referenceLookAt = lookAt.position;
                    plain.rawPosition = position;
                    plain.positionCorrection = {0.0f, 0.0f, 0.0f};
                    const ZEPH::Vector3 start = plain.referenceLookAt;
                    const ZEPH::Vector3 view = plain.finalPosition() - start;
                    Cinemachine::ZoomIn::Callback test(*bench.map);
                    bench.map->getPhysicsWorld().rayTest(ZEPH::Ray(start, view), view.length(), test);
                    if (test.hit)
                    {
                        plain.rawPosition = test.result.position - view.normalisedCopy() * (2.0f * plain.nearClip);
                        plain.positionCorrection = {0.0f, 0.0f, 0.0f};
                    }
                    hits += plain.rawPosition != position;
                }
            }
            benchmark::DoNotOptimize(hits);
        });
        state.counters["hit_share"] = static_cast<double>(hits) / (2.0 * state.iterations() * Cameras);
        lua_close(L);
    }
    ZEPH::Singleton<Cinemachine::Brain>::destroy();
}
BENCHMARK(BM_ZoomInFrame);
}
