// A camera rebuild after a move followed by frustum box tests, and a moved scene-node subtree
// read back node by node, each against the same work written with glm, in one run; main prints
// each pair's time ratio (ours / glm, below 1 means ours is faster).

#include "engine/math/Box.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int BOX_COUNT = 100000;
constexpr int NODE_COUNT = 1000;
// Each node hangs below node (i - 1) / NODE_FANOUT.
constexpr int NODE_FANOUT = 4;

// Laid out as ZEPH::Box, so both sides walk the same bytes.
struct GlmBox
{
    bool isValid = true;
    glm::vec3 lo;
    glm::vec3 hi;
};

struct BoxData
{
    std::vector<ZEPH::Box> boxes;
    std::vector<GlmBox> glmBoxes;

    BoxData()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> position(-200.0f, 200.0f);
        std::uniform_real_distribution<float> size(0.5f, 8.0f);
        for (int i = 0; i < BOX_COUNT; ++i)
        {
            const glm::vec3 lo(position(random), position(random) * 0.25f, position(random));
            const glm::vec3 hi = lo + glm::vec3(size(random), size(random), size(random));
            glmBoxes.push_back({true, lo, hi});
            boxes.emplace_back(ZEPH::Vector3(lo.x, lo.y, lo.z), ZEPH::Vector3(hi.x, hi.y, hi.z));
        }
    }
};

const BoxData& boxData()
{
    static const BoxData data;
    return data;
}

// The nearest-corner test the culling code runs against a camera's planes.
bool intersectsCameraFrustum(const std::array<ZEPH::Plane, 6>& planes, const ZEPH::Box& box)
{
    for (const ZEPH::Plane& plane : planes)
    {
        const ZEPH::Vector3 farthest(plane.normal.x > 0.0f ? box.vMax.x : box.vMin.x,
                                     plane.normal.y > 0.0f ? box.vMax.y : box.vMin.y,
                                     plane.normal.z > 0.0f ? box.vMax.z : box.vMin.z);
        if (plane.getDistance(farthest) < 0.0f)
            return false;
    }
    return true;
}

void CameraCull_Ours(benchmark::State& state)
{
    const BoxData& d = boxData();
    ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.setFarClip(256.0f);
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        camera.setPosition(ZEPH::Vector3(step, 100.0f, 100.0f));
        camera.setTarget(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        camera.update();
        const auto& planes = camera.getFrustumPlanes();
        int visible = 0;
        for (const ZEPH::Box& box : d.boxes)
            visible += intersectsCameraFrustum(planes, box);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * BOX_COUNT);
}

// Rows of the transposed view-projection, combined as the camera combines its columns.
void glmFrustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6])
{
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 combos[6] = {r3 + r2, r3 - r2, r3 + r0, r3 - r0, r3 - r1, r3 + r1};
    for (int i = 0; i < 6; ++i)
    {
        const float length = glm::length(glm::vec3(combos[i]));
        planes[i] = glm::vec4(glm::vec3(combos[i]) / length, -combos[i].w / length);
    }
}

bool glmIntersectsBox(const glm::vec4 (&planes)[6], const glm::vec3& lo, const glm::vec3& hi)
{
    for (const glm::vec4& p : planes)
    {
        const glm::vec3 n(p);
        const glm::vec3 farthest(n.x > 0 ? hi.x : lo.x, n.y > 0 ? hi.y : lo.y, n.z > 0 ? hi.z : lo.z);
        if (glm::dot(n, farthest) - p.w < 0.0f)
            return false;
    }
    return true;
}

void CameraCull_Glm(benchmark::State& state)
{
    const BoxData& d = boxData();
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        const glm::mat4 view =
            glm::lookAtRH(glm::vec3(step, 100.0f, 100.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection = glm::perspectiveRH_NO(0.7853982f, 1280.0f / 720.0f, 0.1f, 256.0f);
        glm::vec4 planes[6];
        glmFrustumPlanes(projection * view, planes);
        int visible = 0;
        for (const GlmBox& box : d.glmBoxes)
            visible += glmIntersectsBox(planes, box.lo, box.hi);
        benchmark::DoNotOptimize(visible);
    }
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
void SubtreeMove_Glm(benchmark::State& state)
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
BENCHMARK(CameraCull_Glm);
BENCHMARK(SubtreeMove_Ours);
BENCHMARK(SubtreeMove_Glm);
}

int main(int argc, char** argv)
{
    // Names are "Operation_Ours" and "Operation_Glm".
    Bench::RatioReporter reporter("ours / glm time", "Ours", "Glm", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
