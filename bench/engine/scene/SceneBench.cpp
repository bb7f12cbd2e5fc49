// A camera rebuild after a move followed by a frustum cull of 100,000 boxes filed in the scene's
// octree, against the same camera built with glm culling the same boxes filed in Bullet's
// dynamic AABB tree (btDbvt); and a moved scene-node subtree read back node by node, against
// the same work written with glm. main checks that both culls find the same boxes, then prints
// each pair's time ratio (ours / reference, below 1 means ours is faster).

#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Octree.h"
#include "engine/scene/SceneNode.h"

#include "bench/engine/scene/BenchBody.h"
#include "bench/engine/scene/DbvtCull.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
using SceneBench::BenchBody;

constexpr int BOX_COUNT = 100000;
constexpr int NODE_COUNT = 1000;
// Each node hangs below node (i - 1) / NODE_FANOUT.
constexpr int NODE_FANOUT = 4;

// The same boxes filed in the octree and in Bullet's tree, and room for every box in view.
struct CullScene
{
    std::vector<BenchBody> bodies = std::vector<BenchBody>(BOX_COUNT);
    ZEPH::Octree<BenchBody> octree;
    btDbvt dbvt;
    std::vector<BenchBody*> out = std::vector<BenchBody*>(BOX_COUNT);

    CullScene()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> position(-200.0f, 200.0f);
        std::uniform_real_distribution<float> size(0.5f, 8.0f);
        for (int i = 0; i < BOX_COUNT; ++i)
        {
            const ZEPH::Vector3 lo(position(random), position(random) * 0.25f, position(random));
            const ZEPH::Box box(lo, lo + ZEPH::Vector3(size(random), size(random), size(random)));
            bodies[i].index = i;
            octree.Create(&bodies[i], box);
            dbvt.insert(SceneBench::volumeOf(box), &bodies[i]);
        }
        dbvt.optimizeTopDown();
    }

    ~CullScene() { dbvt.clear(); }
};

CullScene& cullScene()
{
    static CullScene scene;
    return scene;
}

ZEPH::Vector3 cameraPosition(float step)
{
    return ZEPH::Vector3(step, 100.0f, 100.0f);
}

// The camera moved to the step's place, as a frame rebuilds it, then the octree cull of its planes.
std::size_t cullOurs(ZEPH::Camera& camera, float step)
{
    CullScene& scene = cullScene();
    camera.setPosition(cameraPosition(step));
    camera.setTarget(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    camera.update();
    ZEPH::Frustum frustum;
    std::copy(camera.getFrustumPlanes().begin(), camera.getFrustumPlanes().end(), frustum.planes);
    return scene.octree.CullFrustum(frustum, scene.out.data(), scene.out.size());
}

struct BenchCamera : ZEPH::Camera
{
    BenchCamera() : ZEPH::Camera(ZEPH::Camera::Perspective, false)
    {
        setWidth(1280);
        setHeight(720);
        setFarClip(256.0f);
    }
};

void CameraCull_Ours(benchmark::State& state)
{
    BenchCamera camera;
    float step = 0.0f;
    std::size_t found = 0;
    for (auto _ : state)
    {
        step += 0.01f;
        found = cullOurs(camera, step);
        benchmark::DoNotOptimize(found);
    }
    state.counters["in_view"] = double(found);
    state.SetItemsProcessed(state.iterations() * BOX_COUNT);
}

// Rows of the transposed view-projection, combined as the camera combines its columns, as
// Bullet's planes.
SceneBench::DbvtPlanes glmFrustumPlanes(const glm::mat4& m)
{
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 combos[6] = {r3 + r2, r3 - r2, r3 + r0, r3 - r0, r3 - r1, r3 + r1};
    SceneBench::DbvtPlanes planes;
    for (int i = 0; i < 6; ++i)
    {
        const float length = glm::length(glm::vec3(combos[i]));
        const glm::vec3 normal = glm::vec3(combos[i]) / length;
        planes.set(i, normal.x, normal.y, normal.z, -combos[i].w / length);
    }
    return planes;
}

std::size_t cullReference(float step)
{
    CullScene& scene = cullScene();
    const ZEPH::Vector3 eye = cameraPosition(step);
    const glm::mat4 view =
        glm::lookAtRH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspectiveRH_NO(0.7853982f, 1280.0f / 720.0f, 0.1f, 256.0f);
    return SceneBench::cullWithDbvt(scene.dbvt, glmFrustumPlanes(projection * view), scene.out.data());
}

void CameraCull_Reference(benchmark::State& state)
{
    float step = 0.0f;
    std::size_t found = 0;
    for (auto _ : state)
    {
        step += 0.01f;
        found = cullReference(step);
        benchmark::DoNotOptimize(found);
    }
    state.counters["in_view"] = double(found);
    state.SetItemsProcessed(state.iterations() * BOX_COUNT);
}

struct NodeLocal
{
    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 scale;
};

std::vector<NodeLocal> makeNodeLocals()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f);
    std::uniform_real_distribution<float> angle(-1.0f, 1.0f);
    std::vector<NodeLocal> locals(NODE_COUNT);
    for (NodeLocal& local : locals)
    {
        local.position = glm::vec3(offset(random), offset(random), offset(random));
        local.orientation = glm::angleAxis(angle(random), glm::normalize(glm::vec3(0.3f, 1.0f, angle(random))));
        local.scale = glm::vec3(1.0f + 0.1f * angle(random));
    }
    return locals;
}

void SubtreeMove_Ours(benchmark::State& state)
{
    const std::vector<NodeLocal> locals = makeNodeLocals();
    ZEPH::SceneNode root;
    std::vector<ZEPH::SceneNode*> nodes{&root};
    for (int i = 1; i < NODE_COUNT; ++i)
        nodes.push_back(nodes[(i - 1) / NODE_FANOUT]->createChild());
    for (int i = 0; i < NODE_COUNT; ++i)
    {
        const NodeLocal& l = locals[i];
        nodes[i]->setLocalPosition(ZEPH::Vector3(l.position.x, l.position.y, l.position.z));
        nodes[i]->setLocalOrientation(
            ZEPH::Quaternion(l.orientation.w, l.orientation.x, l.orientation.y, l.orientation.z));
        nodes[i]->setLocalScaling(ZEPH::Vector3(l.scale.x, l.scale.y, l.scale.z));
    }
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        root.setLocalPosition(ZEPH::Vector3(step, 0.0f, 0.0f));
        float sum = 0.0f;
        for (ZEPH::SceneNode* node : nodes)
            sum += node->getWorldMatrix().m[12];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * NODE_COUNT);
}

// The same hierarchy walked parents first: world = parent x translate x rotate x scale.
void SubtreeMove_Reference(benchmark::State& state)
{
    std::vector<NodeLocal> locals = makeNodeLocals();
    std::vector<glm::mat4> worlds(NODE_COUNT);
    std::vector<glm::mat4> inverseTransposes(NODE_COUNT);
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        locals[0].position = glm::vec3(step, 0.0f, 0.0f);
        float sum = 0.0f;
        for (int i = 0; i < NODE_COUNT; ++i)
        {
            const NodeLocal& l = locals[i];
            glm::mat4 local = glm::mat4_cast(l.orientation);
            local[0] *= l.scale.x;
            local[1] *= l.scale.y;
            local[2] *= l.scale.z;
            local[3] = glm::vec4(l.position, 1.0f);
            worlds[i] = i == 0 ? local : worlds[(i - 1) / NODE_FANOUT] * local;
            // The scene node keeps the inverse transpose beside each rebuilt matrix.
            inverseTransposes[i] = glm::transpose(glm::inverse(worlds[i]));
            sum += worlds[i][3][0];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(inverseTransposes.data());
    }
    state.SetItemsProcessed(state.iterations() * NODE_COUNT);
}

BENCHMARK(CameraCull_Ours);
BENCHMARK(CameraCull_Reference);
BENCHMARK(SubtreeMove_Ours);
BENCHMARK(SubtreeMove_Reference);
}

int main(int argc, char** argv)
{
    // Both culls answer the same set, or the comparison means nothing; the two cameras' planes
    // round apart in the last bits, so a box touching a plane may fall either way.
    BenchCamera camera;
    const std::size_t ours = cullOurs(camera, 0.01f);
    const std::size_t bullet = cullReference(0.01f);
    if (std::max(ours, bullet) - std::min(ours, bullet) > BOX_COUNT / 10000)
    {
        std::fprintf(stderr, "the octree found %zu boxes in view, Bullet %zu\n", ours, bullet);
        return EXIT_FAILURE;
    }
    // Names are "Operation_Ours" and "Operation_Reference".
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
