// The client scene's render pass (octree frustum cull, split, depth sort of the transparent
// ones; the drawables draw nothing) against what a user would build instead: Bullet's dynamic
// AABB tree (btDbvt) of the same boxes culled with btDbvt::collideKDOP, plus std::sort of the
// transparent ones by depth, in one run; main prints the time ratio (ours / reference).

#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"
#include "logic/csg/CSGShape.h"
#include "logic/messagequeue/MessageQueue.h"

#include "bench/support/BulletArena.h"
#include "bench/support/RatioReporter.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int DrawableCount = 20000;
constexpr int InViewCount = DrawableCount / 10;
// Every tenth drawable is a transparent physical block.
constexpr int TransparentEvery = 10;
// Room for the reference tree's nodes, two a drawable, each well under 128 bytes.
constexpr std::size_t TreeArenaBytes = std::size_t(DrawableCount) * 2 * 128;

class OpaqueDrawable : public QUADRON::RenderableBase
{
};

class TransparentPart : public QUADRON::CSGShape, public QUADRON::RenderableBase
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    void buildBrush(std::shared_ptr<QUADRON::CSGBrush>&) override {}
    ZEPH::Box getMeshBounds() override { return ZEPH::Box(); }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

struct Drawable
{
    QUADRON::RenderableBase* renderable = nullptr;
    TransparentPart* part = nullptr;
    ZEPH::Box box;
};

// A camera at the origin looking down -z. Clustered: a tenth of the boxes lie well inside its
// view, the rest behind it. Scattered: the boxes fill a cube of 200 units around the camera, whose
// 75-degree view holds about a tenth of them.
enum class Layout
{
    Clustered,
    Scattered
};

struct BenchScene
{
    ZEPH::Camera camera{ZEPH::Camera::Perspective, false};
    ZEPH::Frustum frustum;
    std::unique_ptr<QUADRON::SceneClient> scene;
    std::vector<std::unique_ptr<OpaqueDrawable>> opaque;
    std::vector<std::unique_ptr<TransparentPart>> transparent;
    std::vector<Drawable> drawables;
    btDbvt dbvt;
    // The frustum's planes as Bullet reads them: a point is inside when dot(normal, p) + offset >= 0.
    btVector3 normals[6];
    btScalar offsets[6];

    explicit BenchScene(Layout layout)
    {
        QUADRON::BasePart::registerClass();
        QUADRON::CSGShape::registerClass();
        // The parts defer their material updates to the message queue a game's world installs.
        if (QUADRON::MessageQueue::getGlobal() == nullptr)
            QUADRON::MessageQueue::install(std::make_unique<QUADRON::MessageQueue>());
        camera.setPosition(ZEPH::Vector3(0, 0, 0));
        camera.setDirection(ZEPH::Vector3(0, 0, -1));
        if (layout == Layout::Scattered)
            camera.setFov(1.3089969f);
        camera.update();
        std::copy(camera.getFrustumPlanes().begin(), camera.getFrustumPlanes().end(), frustum.planes);
        scene = std::make_unique<QUADRON::SceneClient>(1, nullptr, nullptr);

        std::mt19937 random(71);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> depth(5.0f, 120.0f);
        for (int i = 0; i < DrawableCount; ++i)
        {
            const float z = depth(random);
            // In view: within a third of the half-angle's reach; else mirrored behind the camera.
            const float reach = z * 0.13f;
            ZEPH::Vector3 centre(unit(random) * reach, unit(random) * reach, i < InViewCount ? -z : z);
            if (layout == Layout::Scattered)
                centre = ZEPH::Vector3(unit(random), unit(random), unit(random)) * 100.0f;
            const ZEPH::Box box(centre - ZEPH::Vector3(0.5f), centre + ZEPH::Vector3(0.5f));
            Drawable drawable;
            drawable.box = box;
            if (i % TransparentEvery == 0)
            {
                transparent.push_back(std::make_unique<TransparentPart>());
                TransparentPart* part = transparent.back().get();
                part->setPosition(centre);
                part->setAlpha(0.5f);
                drawable.renderable = part;
                drawable.part = part;
            }
            else
            {
                opaque.push_back(std::make_unique<OpaqueDrawable>());
                drawable.renderable = opaque.back().get();
            }
            scene->addRenderable(drawable.renderable, box);
            drawables.push_back(drawable);
        }
        {
            const Bench::BulletArenaScope arena(TreeArenaBytes);
            for (Drawable& drawable : drawables)
            {
                const ZEPH::Box& box = drawable.box;
                dbvt.insert(btDbvtVolume::FromMM(btVector3(box.vMin.x, box.vMin.y, box.vMin.z),
                                                 btVector3(box.vMax.x, box.vMax.y, box.vMax.z)),
                            &drawable);
            }
            dbvt.optimizeTopDown();
        }
        // Delivered as the world's next tick would.
        QUADRON::MessageQueue::getGlobal()->flush();
        for (int i = 0; i < 6; ++i)
        {
            const ZEPH::Plane& plane = frustum.planes[i];
            normals[i] = btVector3(plane.normal.x, plane.normal.y, plane.normal.z);
            offsets[i] = -plane.d;
        }
    }

    ~BenchScene()
    {
        dbvt.clear();
        scene.reset();
        for (auto& part : transparent)
            part->markRemoved();
    }
};

BenchScene& benchScene(Layout layout)
{
    static BenchScene clustered(Layout::Clustered);
    static BenchScene scattered(Layout::Scattered);
    return layout == Layout::Clustered ? clustered : scattered;
}

// Splits the tree's leaves in view as they are found: the transparent ones with their depth.
struct SplittingCollector : btDbvt::ICollide
{
    ZEPH::Vector3 eye;
    ZEPH::Vector3 direction;
    std::vector<QUADRON::RenderableBase*>* opaque = nullptr;
    std::vector<std::pair<float, QUADRON::RenderableBase*>>* transparent = nullptr;

    void Process(const btDbvtNode* leaf) override
    {
        const auto* drawable = static_cast<const Drawable*>(leaf->data);
        if (drawable->part != nullptr)
            transparent->emplace_back((drawable->part->getWorldTransform().getPosition() - eye).dot(direction),
                                      drawable->renderable);
        else
            opaque->push_back(drawable->renderable);
    }
};

// The tree's frustum cull, then the transparent ones in view sorted by depth.
std::size_t cullAndSort(BenchScene& bench, std::vector<QUADRON::RenderableBase*>& opaque,
                        std::vector<std::pair<float, QUADRON::RenderableBase*>>& transparent)
{
    opaque.clear();
    transparent.clear();
    SplittingCollector collector;
    collector.eye = bench.camera.getPosition();
    collector.direction = bench.camera.getDirection();
    collector.opaque = &opaque;
    collector.transparent = &transparent;
    btDbvt::collideKDOP(bench.dbvt.m_root, bench.normals, bench.offsets, 6, collector);
    std::sort(transparent.begin(), transparent.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return opaque.size() + transparent.size();
}

template <Layout L>
void Render_ours(benchmark::State& state)
{
    BenchScene& bench = benchScene(L);
    for (auto _ : state)
        bench.scene->render(&bench.camera, 0.0f);
    state.counters["drawn"] = static_cast<double>(bench.scene->getLastOpaqueCount() +
                                                  bench.scene->getLastTransparentCount());
}

template <Layout L>
void Render_reference(benchmark::State& state)
{
    BenchScene& bench = benchScene(L);
    std::vector<QUADRON::RenderableBase*> opaque;
    std::vector<std::pair<float, QUADRON::RenderableBase*>> transparent;
    std::size_t drawn = 0;
    for (auto _ : state)
    {
        drawn = cullAndSort(bench, opaque, transparent);
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["drawn"] = static_cast<double>(drawn);
}

BENCHMARK(Render_reference<Layout::Clustered>)->Name("Clustered/reference")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Render_ours<Layout::Clustered>)->Name("Clustered/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Render_reference<Layout::Scattered>)->Name("Scattered/reference")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Render_ours<Layout::Scattered>)->Name("Scattered/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both draw the same drawables, and about a tenth of all, or the comparison means nothing.
bool drawSame(Layout layout, const char* name)
{
    BenchScene& bench = benchScene(layout);
    bench.scene->render(&bench.camera, 0.0f);
    std::vector<QUADRON::RenderableBase*> opaque;
    std::vector<std::pair<float, QUADRON::RenderableBase*>> transparent;
    const std::size_t reference = cullAndSort(bench, opaque, transparent);
    const std::size_t ours = bench.scene->getLastOpaqueCount() + bench.scene->getLastTransparentCount();
    std::fprintf(stderr, "%s: %zu of %d drawables in view\n", name, ours, DrawableCount);
    if (ours == reference && ours > DrawableCount / 12 && ours < DrawableCount / 8)
        return true;
    std::fprintf(stderr, "%s: the scene drew %zu drawables, the tree %zu\n", name, ours, reference);
    return false;
}
}

int main(int argc, char** argv)
{
    if (!drawSame(Layout::Clustered, "clustered") || !drawSame(Layout::Scattered, "scattered"))
        return EXIT_FAILURE;
    Bench::RatioReporter reporter("SceneClient::render / btDbvt cull and sort time (at most 1.2)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
