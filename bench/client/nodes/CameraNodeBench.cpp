// 1,000 camera nodes on 10 moving, turning cameras, against the same positions and orientations
// computed and set directly: for each of another 1,000 nodes, the camera looked up by its name,
// its offset turned by the camera's quaternion, setPosition and setWorldQuaternion called.
// Target: at most 1.3.
#include "bench/support/SideBySideTiming.h"
#include "client/nodes/CameraNode.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace QUADRON;

constexpr int kNodes = 1000;
constexpr int kCameras = 10;

// Two equal sets of camera nodes over the same cameras. The listed ones receive notification 1 and
// are moved by CameraNode::updateAll; the direct ones never receive it, so they stay out of that
// list and only followDirectly moves them.
class FollowingNodes
{
public:
    FollowingNodes()
    {
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        registerLogicInstanceClasses();
        CameraNode::registerClass();
        m_world = std::make_unique<World>();
        // An empty release_game in the world's Lua state, for the call made as the world goes.
        luaL_dostring(m_world->getLuaState(), "function release_game() end");
        for (int c = 0; c < kCameras; ++c)
        {
            ZEPH::Camera* camera =
                ZEPH::CameraManager::Instance()->createCamera("camera" + std::to_string(c), 0, true);
            camera->setPosition(ZEPH::Vector3(float(c), 2.0f, -float(c)));
            camera->setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
            camera->update();
            m_cameras.push_back(camera);
        }
        // The nodes are spread evenly, 100 to a camera, with varied offsets. Node 25 follows
        // "camera5" at the offset (0.4, 0.5, 1.25), as 25 % 7 is 4.
        for (int i = 0; i < kNodes; ++i)
        {
            const std::string name = "camera" + std::to_string(i % kCameras);
            const ZEPH::Vector3 offset(0.1f * float(i % 7), 0.5f, 1.0f + 0.01f * float(i));
            m_listed.push_back(CameraNode::create(name, offset));
            m_listed.back()->notification(1, false);
            m_direct.push_back(CameraNode::create(name, offset));
        }
    }
    ~FollowingNodes()
    {
        // The nodes go first, while the world and the camera manager still exist. Each is marked
        // as removed before its delete.
        for (std::vector<CameraNode*>* nodes : {&m_listed, &m_direct})
            for (CameraNode* node : *nodes)
            {
                node->notification(2, true);
                node->markRemoved();
                delete node;
            }
        m_world.reset();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // The next frame's cameras: each moved and turned a little.
    void moveCameras()
    {
        // update comes after both the move and the turn, so the two sides read a camera that
        // already has its new pose.
        for (ZEPH::Camera* camera : m_cameras)
        {
            camera->move(ZEPH::Vector3(0.01f, 0.0f, 0.02f));
            camera->yaw(0.01f);
            camera->update();
        }
    }

    void followDirectly()
    {
        const ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
        for (CameraNode* node : m_direct)
        {
            // The result is used without a null check: the node names repeat those the constructor
            // gave the cameras, so each lookup has a camera to find.
            const ZEPH::Camera* camera = cameras->findCamera(node->getCameraName());
            const ZEPH::Quaternion& q = camera->getOrientation();
            // The offset is in the camera's own axes. With an identity orientation, a camera at
            // (0, 2, 0) and the offset (0, 0.5, 1) put the node at (0, 2.5, 1).
            node->setPosition(camera->getPosition() + q * node->getOffset());
            node->setWorldQuaternion(q);
        }
    }

    std::unique_ptr<World> m_world;
    std::vector<ZEPH::Camera*> m_cameras;
    std::vector<CameraNode*> m_listed;
    std::vector<CameraNode*> m_direct;
};

void BM_UpdateAllAgainstDirectFollowing(benchmark::State& state)
{
    FollowingNodes nodes;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, reference{};
    for (auto _ : state)
    {
        // The cameras move once per iteration, before either clock starts, so both sides follow
        // the same new poses and neither works on cameras that stood still.
        nodes.moveCameras();
        auto start = Clock::now();
        CameraNode::updateAll(0.016f);
        ours += Clock::now() - start;
        start = Clock::now();
        nodes.followDirectly();
        reference += Clock::now() - start;
    }
    // A node that fell out of the list would cost nothing and flatter our side.
    if (CameraNode::list().nodes().size() != std::size_t(kNodes))
        state.SkipWithError("a camera node left the list");
    // The benchmark's own time covers the camera moves and both sides together, so the comparison
    // rests on these two separately summed durations.
    Bench::setSideBySideCounters(state, ours, reference, kNodes);
}
BENCHMARK(BM_UpdateAllAgainstDirectFollowing)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_MAIN();
