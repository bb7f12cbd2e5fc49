// The brain's frame against a hand-written loop doing the same work, both in the same
// iteration: 100 virtual cameras, each with a damped "HardLockToTarget" body following an
// instance of its own that moves every frame, the live state pushed into the engine camera.
// The reference looks the same instances up by id, damps the same way and pushes the same
// state. Target: at most 1.3.
#include "bench/support/SideBySideTiming.h"
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/CameraState.h"
#include "client/cinemachine/VirtualCamera.h"
#include "engine/math/Damp.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kCameras = 100;
constexpr float kFrame = 1.0f / 60.0f;
// Used by both sides: as a number in the reference loop and as text in the Lua table of the
// cameras.
constexpr float kDamping = 0.5f;

// A bare target. The benchmark writes position directly and the overrides return references to the
// fields, so a move is visible to both sides at once.
class MovingInstance : public QUADRON::Instance
{
public:
    ~MovingInstance() override { markRemoved(); }
    const ZEPH::Vector3& getRenderPosition() override { return position; }
    const ZEPH::Quaternion& getRenderRotation() override { return rotation; }

    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    ZEPH::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Tells nobody: both sides push only into the engine camera.
class SilentWorldLink : public Cinemachine::BrainWorldLink
{
public:
    void setViewerPosition(const ZEPH::Vector3&) override {}
    void setViewerLookAt(const ZEPH::Vector3&) override {}
    bool hasWorld() const override { return false; }
    void clientEvent(const char*, float) override {}
    QUADRON::GameSettings* gameSettings() const override { return nullptr; }
    QUADRON::MapInstance* currentMap() const override { return nullptr; }
};

// The hand-written loop's camera: an id, an offset and the damped position.
struct PlainFollower
{
    std::int64_t targetId = 0;
    // Must equal the offset in the Lua table below, or the two sides would follow different
    // points.
    ZEPH::Vector3 offset{0.0f, 1.0f, -3.0f};
    // False until the first frame, which puts the follower straight on its goal instead of letting
    // it glide there from the origin.
    bool initialised = false;
    ZEPH::Vector3 current{0.0f, 0.0f, 0.0f};
    Cinemachine::CameraState state;
};

// Hands over the whole pose and lens, so the reference pays for all eight setters although its
// loop changes only the position.
void pushState(ZEPH::Camera& camera, const Cinemachine::CameraState& state)
{
    camera.setPosition(state.finalPosition());
    camera.setDirection(state.forward());
    camera.setUp(state.up());
    camera.setNearClip(state.nearClip);
    camera.setFarClip(state.farClip);
    camera.setFov(state.fov);
    camera.setOrthographicSize(state.orthographicSize);
    camera.setAspectRatio(state.aspectRatio);
}

void BrainUpdateVersusAHandWrittenLoop(benchmark::State& state)
{
    ZEPH::Camera engineCamera(ZEPH::Camera::Perspective, false);
    engineCamera.setActive();
    lua_State* L = luaL_newstate();
    std::vector<std::unique_ptr<MovingInstance>> targets;
    std::vector<PlainFollower> plain(kCameras);
    Cinemachine::Brain brain;
    brain.setWorldLink(std::make_unique<SilentWorldLink>());
    luaL_dostring(L, ("return {type = 'HardLockToTarget', offset = {0, 1, -3}, damping = " +
                      std::to_string(kDamping) + "}").c_str());
    // One reference to the table serves the mutators of all the cameras.
    const LUA_REGISTER::LuaFunctionRef table(L, -1);
    lua_settop(L, 0);
    for (int i = 0; i < kCameras; ++i)
    {
        targets.push_back(std::make_unique<MovingInstance>());
        const std::shared_ptr<Cinemachine::VirtualCamera> camera = brain.createVirtualCamera("camera" + std::to_string(i));
        // Camera i and follower i get the same instance id, so both sides follow the same target.
        camera->followId = targets.back()->getInstanceID();
        camera->setMutator(Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(table));
        plain[i].targetId = targets.back()->getInstanceID();
    }
    const Cinemachine::CameraState* live = brain.getCurrentState();

    int frame = 0;
    // Each side calls this itself, so both pay for the move and find targets that have moved since
    // their last turn. The first call puts target 5 at (0.01, 5, 0).
    const auto move = [&] {
        ++frame;
        for (std::size_t i = 0; i < targets.size(); ++i)
            targets[i]->position = ZEPH::Vector3{0.01f * float(frame), float(i), 0.0f};
    };
    Bench::timeSideBySide(
        state, 100,
        [&](int) {
            move();
            brain.update(kFrame);
        },
        [&](int) {
            move();
            for (PlainFollower& follower : plain)
            {
                // Looked up by id in every frame rather than kept as a pointer, so the lookup is
                // part of the reference's time. A target that is not found leaves the follower as
                // it was.
                QUADRON::Instance* target = QUADRON::Instance::getByInstanceId(follower.targetId);
                if (target == nullptr)
                    continue;
                const ZEPH::Vector3 desired = target->getRenderPosition() + target->getRenderRotation() * follower.offset;
                if (!follower.initialised)
                {
                    follower.current = desired;
                    follower.initialised = true;
                }
                // damp gives the share of the remaining distance to cover in this frame. In a
                // follower's first frame current already equals desired, so there is no distance
                // left to cover.
                follower.current += ZEPH::damp(desired - follower.current, kDamping, kFrame);
                follower.state.rawPosition = follower.current;
            }
            // One push a frame, after all followers have moved and from the first of them only,
            // since the engine camera shows a single state.
            pushState(engineCamera, plain.front().state);
        },
        [] {});
    benchmark::DoNotOptimize(live);
    lua_close(L);
}
}

BENCHMARK(BrainUpdateVersusAHandWrittenLoop)->Unit(benchmark::kMicrosecond);
