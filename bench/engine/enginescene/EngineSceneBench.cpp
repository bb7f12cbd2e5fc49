// The engine scene's per-frame pass over a 16 x 16-zone scene of 20,000 objects with a moving
// camera, against brute-force glm frustum and distance tests over every object (then the same
// nearest-first sort); and the load of a 20,000-object scene file against parsing the same XML
// with rapidxml alone. main prints each pair's time ratio (ours / reference).

#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/Scene.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scene/Camera.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Four benchmarks form two pairs, one for the per-frame render queue pass and one for scene
// loading, and main reports each pair as a ratio. Both queue sides take their boxes from
// placements() and their camera path from eyeAt() and lookAlong(). Both loading sides read the
// bench.scene that SceneFiles writes into a scratch folder on the first call of sceneFolder(). The
// engine's sides set up a BenchRootPaths, then a file manager, then a scene, in that order.
constexpr int ObjectCount = 20000;
// Zones on each side of the origin: 2 x 8 gives 16 along an axis, from -1024 to 1024.
constexpr int HalfCount = 8;
constexpr float ZoneSize = 128.0f;
constexpr float ViewDistance = 128.0f;
constexpr float FovY = 0.7853982f;
constexpr float Aspect = 1.0f;
constexpr float Near = 0.1f;
constexpr float Far = 1000.0f;

// An object already prepared that draws nothing itself: the pass's own work is measured.
class BenchObject : public ZEPH::GameObject
{
public:
    explicit BenchObject(ZEPH::Scene* scene) : GameObject(scene) { m_nPrepareState = Prepared; }
    bool _prepare_obj() override { return true; }
    void _unprepare_obj() override {}
    // Left empty so that the box given to setBox() stays as it is.
    void updateWorldBox() override {}
    bool render() override { return true; }
    void setBox(const ZEPH::Box& box) { m_worldBox = box; }
};

class BenchScene : public ZEPH::Scene
{
public:
    using Scene::Scene;
    ZEPH::GameObject* createGameObject(std::uint32_t type) override
    {
        // The 1 matches the type attribute that SceneFiles writes. Another type gives null, and
        // the cast in add() relies on 1 giving a BenchObject.
        return type == 1 ? adoptGameObject(new BenchObject(this)) : nullptr;
    }
    BenchObject* add(const std::string& name, const ZEPH::Box& box)
    {
        auto* object = static_cast<BenchObject*>(createGameObject(1));
        object->setName(name.c_str());
        object->setPosition(box.getCenter());
        object->setBox(box);
        return object;
    }
};

struct Placement
{
    glm::vec3 lo;
    glm::vec3 hi;
};

// Boxes of 1 to 6 units over the whole grid.
std::vector<Placement> placements()
{
    // The fixed seed gives both queue benchmarks the same list, though each builds its own.
    std::mt19937 random(7);
    // The margin of 8 keeps whole boxes on the grid: a low corner near 1016 plus a size of at most
    // 6 ends by 1022.
    std::uniform_real_distribution<float> position(-HalfCount * ZoneSize + 8.0f, HalfCount * ZoneSize - 8.0f);
    std::uniform_real_distribution<float> size(1.0f, 6.0f);
    std::vector<Placement> list;
    for (int i = 0; i < ObjectCount; ++i)
    {
        const glm::vec3 lo(position(random), size(random) * 0.5f, position(random));
        list.push_back({lo, lo + glm::vec3(size(random), size(random), size(random))});
    }
    return list;
}

// The camera walks a circle through the grid, looking along its path.
glm::vec3 eyeAt(float step)
{
    // A radius of 600 stays well inside the grid. At 0.01 a frame the eye moves about 6 units, and
    // a lap takes about 628 frames.
    return glm::vec3(600.0f * std::cos(step), 20.0f, 600.0f * std::sin(step));
}
glm::vec3 lookAlong(float step)
{
    // The heading follows the derivative of eyeAt(), tilted slightly down; the tilt makes the
    // length about 1.005, hence the normalising.
    return glm::normalize(glm::vec3(-std::sin(step), -0.1f, std::cos(step)));
}

class BenchRootPaths : public ZEPH::ResourceRootPaths
{
public:
    // Registers itself when made and clears the registration when destroyed, so an instance must
    // outlive whatever looks up paths through it. Declared first in the benchmarks, it is
    // destroyed last.
    explicit BenchRootPaths(ZEPH::String game) : m_game(std::move(game)) { setCurrent(this); }
    ~BenchRootPaths() override { setCurrent(nullptr); }
    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_game; }
    ZEPH::String getResourceCachePath() const override { return m_game; }

private:
    ZEPH::String m_game;
};

// A scene file of 20,000 static meshes, each with a resource, position, orientation and scale,
// and a zone list naming them.
struct SceneFiles
{
    SceneFiles()
    {
        const std::filesystem::path& path = folder.path();
        std::mt19937 random(3);
        std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
        std::string xml = "<BlockSize>128, 128</BlockSize><BlockCount>8, 8</BlockCount><GameObjectRoot>";
        for (int i = 0; i < ObjectCount; ++i)
        {
            xml += "<Object type=\"1\" name=\"" + std::to_string(i + 1) + "\">";
            xml += "<Property key=\"obj_resource\" value=\"rock" + std::to_string(i % 50) + ".mesh\"/>";
            xml += "<Property key=\"obj_position\" value=\"" + std::to_string(position(random)) + ", 1.5, " +
                   std::to_string(position(random)) + "\"/>";
            xml += "<Property key=\"obj_oritation\" value=\"1, 0, 0, 0\"/>";
            xml += "<Property key=\"obj_scale\" value=\"1, 1, 1\"/>";
            xml += "<Property key=\"obj_viewdistance\" value=\"128\"/></Object>";
        }
        xml += "</GameObjectRoot><ZoomRoot version=\"2\"><List count=\"1\"><Zoom count=\"" +
               std::to_string(ObjectCount) + "\" at=\"0, 0\">";
        // These names must match those of the objects above, 1 to 20000, for the list to refer to
        // them.
        for (int i = 0; i < ObjectCount; ++i)
            xml += "<O name=\"" + std::to_string(i + 1) + "\"/>";
        xml += "</Zoom></List></ZoomRoot>";
        std::ofstream(path / "bench.scene", std::ios::binary) << xml;
        // A scene with the grid's sizes and no objects; RenderQueue_Ours loads it and adds its
        // own.
        std::ofstream(path / "grid.scene", std::ios::binary)
            << "<BlockSize>" << ZoneSize << ", 0</BlockSize><BlockCount>" << HalfCount << ", 0</BlockCount><GameObjectRoot/>";
        // The occlusion tables a scene load reads beside its file, here naming nothing (an empty
        // file counts as none: a comment line).
        for (const char* scene : {"bench", "grid"})
            for (const char* table : {".occluders", ".ocskip"})
                std::ofstream(path / (std::string(scene) + table)) << "# no names\n";
    }
    Bench::ScratchFolder folder{"bench-enginescene"};
};

const std::filesystem::path& sceneFolder()
{
    // Built on the first call and kept until the program ends, so the files are written once and
    // the folder stays for later benchmarks.
    static const SceneFiles files;
    return files.folder.path();
}

void RenderQueue_Ours(benchmark::State& state)
{
    const BenchRootPaths paths((sceneFolder().string() + "/").c_str());
    ZEPH::FileResourceManager files("bench");
    BenchScene scene("", "grid", 0.0f);
    scene.loadSceneFromXml();
    const std::vector<Placement> list = placements();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const Placement& p = list[i];
        BenchObject* object =
            scene.add(std::to_string(i), ZEPH::Box(ZEPH::Vector3(p.lo.x, p.lo.y, p.lo.z), ZEPH::Vector3(p.hi.x, p.hi.y, p.hi.z)));
        object->setViewDistance(ViewDistance);
        scene.reAttachZoom(object);
    }
    ZEPH::Camera camera(0, false);
    camera.setNearClip(Near);
    camera.setFarClip(Far);
    camera.setAspectRatio(Aspect);
    camera.setFov(FovY);
    camera.setActive();
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        const glm::vec3 eye = eyeAt(step);
        const glm::vec3 dir = lookAlong(step);
        camera.setPosition(ZEPH::Vector3(eye.x, eye.y, eye.z));
        camera.setDirection(ZEPH::Vector3(dir.x, dir.y, dir.z));
        // Updating the camera is inside the timing, as the reference also builds its matrices and
        // planes in each iteration.
        camera.update();
        scene.updateRenderQueue(true, 0);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}

void glmFrustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6])
{
    // glm stores columns, so m[c][r] is read across c to collect a row.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when x, y and z lie between -w and w in clip space, so each plane is the
    // last row plus or minus another: near, far, left, right, top, bottom. The near plane r3 + r2
    // fits the -1 to 1 depth of perspectiveRH_NO; a 0 to 1 depth would need r2 alone.
    const glm::vec4 combos[6] = {r3 + r2, r3 - r2, r3 + r0, r3 - r0, r3 - r1, r3 + r1};
    for (int i = 0; i < 6; ++i)
    {
        const float length = glm::length(glm::vec3(combos[i]));
        planes[i] = combos[i] / length;
    }
}

// Tests only the corner farthest along each plane's normal: if that one is behind, the whole box
// is. With normal (1, 0, 0), w = -10 and x from 4 to 8, 8 - 10 = -2 rejects the box. A box
// touching a plane is kept, and so can be one just outside the frustum where planes meet.
bool glmIntersectsBox(const glm::vec4 (&planes)[6], const glm::vec3& lo, const glm::vec3& hi)
{
    for (const glm::vec4& p : planes)
    {
        const glm::vec3 n(p);
        const glm::vec3 farthest(n.x > 0 ? hi.x : lo.x, n.y > 0 ? hi.y : lo.y, n.z > 0 ? hi.z : lo.z);
        if (glm::dot(n, farthest) + p.w < 0.0f)
            return false;
    }
    return true;
}

// Brute force with glm: every object's box against the frustum and the view distance.
void RenderQueue_Reference(benchmark::State& state)
{
    const std::vector<Placement> list = placements();
    struct Visible
    {
        float distance;
        float x;
        float z;
        int index;
    };
    // Kept across iterations: clear() leaves the capacity, so frames stop allocating once the
    // largest count has been reached.
    std::vector<Visible> visible;
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 0.01f;
        const glm::vec3 eye = eyeAt(step);
        const glm::mat4 view = glm::lookAtRH(eye, eye + lookAlong(step), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection = glm::perspectiveRH_NO(FovY, Aspect, Near, Far);
        glm::vec4 planes[6];
        glmFrustumPlanes(projection * view, planes);
        visible.clear();
        for (int i = 0; i < ObjectCount; ++i)
        {
            const Placement& p = list[std::size_t(i)];
            if (!glmIntersectsBox(planes, p.lo, p.hi))
                continue;
            const glm::vec3 centre = (p.lo + p.hi) * 0.5f;
            const glm::vec3 size = p.hi - p.lo;
            const float extent = std::max(size.x, size.z);
            // The larger horizontal side is taken off the centre's distance, so a big object is
            // kept from farther away: with a side of 6 and a centre 132 away, 126 is under the
            // limit of 128. The result can be negative close to the eye.
            const float distance = glm::distance(eye, centre) - extent;
            if (distance >= ViewDistance)
                continue;
            // The sort key adds half the side back, 126 + 3 = 129 in that example, so a key may
            // exceed the view distance.
            visible.push_back({distance + extent * 0.5f, centre.x, centre.z, i});
        }
        // Equal distances fall back to x and then z, and full equality gives false, as std::sort
        // needs.
        std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.x != b.x ? a.x < b.x : a.z < b.z;
        });
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}

void LoadScene_Ours(benchmark::State& state)
{
    const BenchRootPaths paths((sceneFolder().string() + "/").c_str());
    ZEPH::FileResourceManager files("bench");
    for (auto _ : state)
    {
        auto scene = std::make_unique<BenchScene>("", "bench", 0.0f);
        scene->loadSceneFromXml();
        benchmark::DoNotOptimize(scene->getGameObjects().size());
        // Loading is measured, not the release of what was loaded.
        state.PauseTiming();
        // Left to the end of the loop body, the scene's destruction would be timed.
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}

// The same file read and parsed by rapidxml alone.
void LoadScene_Reference(benchmark::State& state)
{
    const std::filesystem::path file = sceneFolder() / "bench.scene";
    for (auto _ : state)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // rapidxml parses zero-terminated text and writes into it, so the buffer needs this end
        // mark and is filled afresh in each iteration. The document points into the buffer and
        // must not outlive it.
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<rapidxml::parse_default>(text.data());
        benchmark::DoNotOptimize(document.first_node());
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}

BENCHMARK(RenderQueue_Ours);
BENCHMARK(RenderQueue_Reference);
BENCHMARK(LoadScene_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadScene_Reference)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    // Names are "Operation_Ours" and "Operation_Reference".
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
