// 100 ropes and 100 springs drawn in a frame by their client twins, each rebuilding its mesh
// and queueing it, against what a hand-written renderer would do with the same shapes: the same
// vertex arrays built into geometry kept from frame to frame and written into GPU buffers
// allocated once. Both on a Mesa surfaceless context, each batch closed by glFinish. Target: at
// most 1.5 times the reference.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "client/part/physical/ConstraintClient.h"
#include "client/part/physical/ConstraintPivotClient.h"
#include "engine/primitive/CatenaryState.h"
#include "engine/primitive/PrimitiveGeometry.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "logic/world/World.h"

#include <GLES3/gl3.h>
#include <lua.hpp>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

namespace
{
// Also the border between the two kinds in shapes and kept: indices 0 to 99 are ropes, 100 to 199
// springs.
constexpr int kEach = 100;

struct Shape
{
    ZEPH::Vector3 from;
    ZEPH::Vector3 to;
};

// The reference's own buffers for one shape: geometry and device buffers kept across frames.
struct Kept
{
    ZEPH::PrimitiveGeometry geometry{true};
    std::unique_ptr<ZEPH::GPUBuffer> vertices;
    std::unique_ptr<ZEPH::GPUBuffer> indices;
};

// Set-up lives in make() and not in a constructor because it can fail. The destructor runs either
// way, so it has to cope with empty lists, a null world and a scene manager that was never
// created.
struct ConstraintFrame
{
    std::unique_ptr<QUADRON::World> world;
    // Owned here although they are raw pointers: the destructor deletes them through discard().
    std::vector<QUADRON::RopeConstraintClient*> ropes;
    std::vector<QUADRON::SpringConstraintClient*> springs;
    // Runs parallel to kept: entry i of both describes the same rope or spring.
    std::vector<Shape> shapes;
    std::vector<Kept> kept;
    ZEPH::CatenaryState catenary;

    // Returns false before any singleton is created if there is no renderer or the programs don't
    // load. After that the order matters: the resource root and the queue definition are in place
    // before the render queues are initialised, and the classes are registered before the first
    // constraint is made.
    bool make()
    {
        Bench::MediaResources& resources = Bench::processMediaResources(PELORIN_MEDIA_ROOT, "constraint-bench");
        ZEPH::GLES2Renderer* renderer = Bench::headlessRenderer();
        if (renderer == nullptr || !resources.loadEnginePrograms())
            return false;
        ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::ResourceRootPaths::setCurrent(&resources);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the queues are initialised. The two names are the ones clearQueues()
        // asks for.
        std::ofstream(resources.gameFolder() + "/RenderQueueDefine.json")
            << "{\"RenderQueueGroup\": {\"RenderQueue\": [{\"name\": \"Scene\"}, {\"name\": \"Edge\"}]}}";
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initRenderQueueGroup();
        ZEPH::PrimitiveRenderableManager::reset();
        world = std::make_unique<QUADRON::World>();
        // The game's hooks the world calls, empty.
        luaL_dostring(world->getLuaState(), "function release_game() end function handle_tick() end");
        QUADRON::ConstraintPivotClient::registerClass();
        QUADRON::RopeConstraintClient::registerClass();
        QUADRON::SpringConstraintClient::registerClass();
        for (int i = 0; i < kEach; ++i)
        {
            // Lays the shapes out on a 10 x 10 grid: i = 37 gives x = 7 and z = 3.
            const float x = float(i % 10);
            const float z = float(i / 10);
            // The ends are about 0.99 apart, less than the rope length of 1.5 set below, so each
            // rope has slack and hangs in a curve.
            shapes.push_back({ZEPH::Vector3(x, 3.0f, z), ZEPH::Vector3(x + 0.8f, 2.5f, z + 0.3f)});
            auto* rope = new QUADRON::RopeConstraintClient();
            rope->setLength(1.5f);
            place(*rope, shapes.back());
            ropes.push_back(rope);
        }
        for (int i = 0; i < kEach; ++i)
        {
            shapes.push_back({ZEPH::Vector3(float(i % 10), 0.0f, float(i / 10)),
                              ZEPH::Vector3(float(i % 10), 1.2f, float(i / 10) + 0.1f)});
            auto* spring = new QUADRON::SpringConstraintClient();
            place(*spring, shapes.back());
            springs.push_back(spring);
        }
        // The reference's buffers, sized once by a first build.
        kept.resize(shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            buildReference(i);
            kept[i].vertices = buffer(ZEPH::GPUBuffer::Vertex, kept[i].geometry.vertices.data(),
                                      kept[i].geometry.vertices.size() * sizeof(float));
            kept[i].indices = buffer(ZEPH::GPUBuffer::Index, kept[i].geometry.indices.data(),
                                     kept[i].geometry.indices.size() * sizeof(std::uint16_t));
        }
        return true;
    }

    static void place(QUADRON::ConstraintBase& constraint, const Shape& shape)
    {
        constraint.getMasterPivot()->setWorldPos(shape.from);
        constraint.getSlavePivot()->setWorldPos(shape.to);
    }

    static std::unique_ptr<ZEPH::GPUBuffer> buffer(std::uint32_t type, const void* bytes, std::size_t size)
    {
        ZEPH::Buffer data;
        // wrap() takes a non-const pointer, hence the cast. The bytes still belong to the caller's
        // geometry, which must stay unchanged until createBuffer returns.
        data.wrap(static_cast<std::uint32_t>(size), const_cast<void*>(bytes));
        return std::unique_ptr<ZEPH::GPUBuffer>(ZEPH::Renderer::current()->createBuffer(type, 6, data));
    }

    // Clears before building, since the geometry is reused and a second build must not add to the
    // first. The build uses only the span between the ends, not their place in the world.
    void buildReference(std::size_t i)
    {
        Kept& into = kept[i];
        into.geometry.vertices.clear();
        into.geometry.indices.clear();
        const ZEPH::Vector3 span = shapes[i].to - shapes[i].from;
        // A rope is never built shorter than its span: here max(0.99, 1.5) gives 1.5, the length
        // the client ropes are set to.
        if (i < std::size_t(kEach))
            ZEPH::buildRope(into.geometry, catenary, 0.02f, std::max(span.length(), 1.5f), span);
        else
            ZEPH::buildSpring(into.geometry, 0.25f, 0.02f, 5.0f, span.length());
    }

    void drawOurs()
    {
        for (QUADRON::RopeConstraintClient* rope : ropes)
            rope->render(1.0f);
        for (QUADRON::SpringConstraintClient* spring : springs)
            spring->render(1.0f);
        // Nothing draws the queues here, so without this the renderables of each frame would pile
        // up on those of the last.
        clearQueues();
    }

    // Builds and uploads only, with no draw call, to match drawOurs(), whose queued renderables
    // are dropped undrawn.
    void drawReference()
    {
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            buildReference(i);
            // Overwrites from offset 0. The shapes never change, so each rebuild yields as many
            // bytes as the first build, which sized the buffer.
            kept[i].vertices->updateSubData(0, std::uint32_t(kept[i].geometry.vertices.size() * sizeof(float)),
                                            kept[i].geometry.vertices.data());
            kept[i].indices->updateSubData(0, std::uint32_t(kept[i].geometry.indices.size() * sizeof(std::uint16_t)),
                                           kept[i].geometry.indices.data());
        }
    }

    // Deletes through the base class, which relies on Instance having a virtual destructor.
    static void discard(QUADRON::Instance* instance)
    {
        instance->markRemoved();
        delete instance;
    }

    static void clearQueues()
    {
        ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance();
        scenes->getRenderQueue("Scene")->clearRenderables();
        scenes->getRenderQueue("Edge")->clearRenderables();
    }

    ~ConstraintFrame()
    {
        // In no scene: nothing waits for a removal list.
        for (QUADRON::RopeConstraintClient* rope : ropes)
            discard(rope);
        for (QUADRON::SpringConstraintClient* spring : springs)
            discard(spring);
        // Done by hand because members are destroyed only after this body, when the scene manager
        // and Root are already gone; the GPU buffers have to be freed before that.
        kept.clear();
        world.reset();
        ZEPH::PrimitiveRenderableManager::release();
        ZEPH::Material::clearCurrent();
        if (ZEPH::SceneManager::Instance() != nullptr)
        {
            ZEPH::SceneManager::Instance()->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        }
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
};

void RopesAndSpringsRebuiltEachDraw(benchmark::State& state)
{
    ConstraintFrame frame;
    // Skipping still runs the frame's destructor, on whatever make() had set up by then.
    if (!frame.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform) or no media programs");
    Bench::timeSideBySide(
        state, 1, [&](int) { frame.drawOurs(); }, [&](int) { frame.drawReference(); }, [] { glFinish(); });
}

BENCHMARK(RopesAndSpringsRebuiltEachDraw)->Unit(benchmark::kMillisecond);
}
