// The scene manager's queue pass against a loop that calls the same renderables' draws
// directly in the same order, in the same iteration, so the ratio holds on a busy machine.
// 30 queues in the engine's ranges hold 10,000 renderables (material activation and the
// renderer's draw) with the dispatch's GL calls switched off, so that the engine's side of the draw
// is measured, not the driver's. Refilling the queues, which the drawables do during the frame,
// is outside both timings. Target: at most 1.1.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ScratchFolder.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Each iteration times two walks over the same renderables: the scene manager emptying its freshly
// filled queues, then a nested loop that calls render on each one. ScenePassBench::make builds the
// singletons, queues, materials and renderables, and its destructor takes them down again. The
// renderables hold plain pointers to queues, inputs and materials, so those must outlive them. GL
// is switched off only after make has succeeded, because the setup creates a shader program and
// buffers.
constexpr int kQueueCount = 30;
constexpr int kRenderableCount = 10000;
constexpr int kMaterialCount = 10;

// The dispatch's switch that turns every GL call into a no-op, on for a scope.
class GLCallsSwitchedOff
{
public:
    GLCallsSwitchedOff() { GLES2Dispatch::setGLOff(true); }
    // Sets the switch to false and does not restore an earlier value, so these guards must not be
    // nested: the end of the inner one would turn GL on again for the rest of the outer scope.
    ~GLCallsSwitchedOff() { GLES2Dispatch::setGLOff(false); }
    GLCallsSwitchedOff(const GLCallsSwitchedOff&) = delete;
    GLCallsSwitchedOff& operator=(const GLCallsSwitchedOff&) = delete;
};

// The delimiting queues with filler queues spread over the five ranges between them; nothing
// after "FPV", where no range reaches.
std::string definitionOfThirtyQueues()
{
    const char* const delimiters[] = {"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV"};
    constexpr int kFillers = kQueueCount - 6;
    std::string text = "{\"RenderQueueGroup\": {\"RenderQueue\": [";
    int filler = 0;
    for (int d = 0; d < 6; ++d)
    {
        text += std::string(d == 0 ? "" : ", ") + "{\"name\": \"" + delimiters[d] + "\"}";
        // The filler total to reach after delimiter d, rounded up so that the 24 fillers spread
        // evenly: 5, 10, 15, 20 and 24, which puts 5, 5, 5, 5 and 4 in the five ranges. At d == 5
        // the loop below adds nothing, so "FPV" stays last.
        const int upTo = d == 5 ? kFillers : (kFillers * (d + 1) + 4) / 5;
        for (; d < 5 && filler < upTo; ++filler)
            text += ", {\"name\": \"Filler" + std::to_string(filler) + "\"}";
    }
    return text + "]}}";
}

struct ScenePassBench
{
    Renderer* renderer = nullptr;
    SceneManager* scene = nullptr;
    // Declared before roots and files, so the folder is removed after both are gone.
    Bench::ScratchFolder folder{"scenepass-bench"};
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<FileResourceManager> files;
    std::vector<Material*> materials;
    std::unique_ptr<GPUBuffer> vertices;
    std::vector<std::unique_ptr<RenderInput>> inputs;
    // By queue, in the order the pass draws them.
    std::vector<std::vector<std::unique_ptr<Renderable>>> renderables;

    // Returns false without a renderer or when the queue count is wrong. The destructor still runs
    // on such a half-built bench, which is why it tests scene for null.
    bool make()
    {
        renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return false;
        Singleton<Root>::create();
        // The temporary stream is closed at the end of this statement, so the definition is
        // complete on disk before initRenderQueueGroup is called.
        std::ofstream(folder / "RenderQueueDefine.json") << definitionOfThirtyQueues();
        roots = std::make_unique<Bench::BenchRootPaths>(String(folder.string().c_str()));
        files = std::make_unique<FileResourceManager>("bench");
        scene = Singleton<SceneManager>::create();
        scene->initRenderQueueGroup();
        // The code below indexes the queues up to kQueueCount, so a definition that was not taken
        // up must stop here.
        if (scene->getRenderQueues().size() != kQueueCount)
            return false;

        const char* vertex = "#version 300 es\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n";
        const char* pixel = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
        ShaderProgram* program =
            ShaderProgramManager::current()->createShaderProgramFromSource("ScenePassBench", vertex, pixel);
        const float triangle[] = {0, 0, 0, 0.001f, 0, 0, 0, 0.001f, 0};
        Buffer bytes(sizeof(triangle));
        std::memcpy(bytes.getData(), triangle, sizeof(triangle));
        vertices.reset(renderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        for (int i = 0; i < kMaterialCount; ++i)
        {
            auto* material = new Material(String("ScenePassBench") + std::to_string(i).c_str());
            // The plain pointer kept in materials counts as one reference, given back by release
            // in the destructor.
            material->addRef();
            material->setShaderProgram(program->getName());
            materials.push_back(material);
        }
        renderables.resize(kQueueCount);
        for (int i = 0; i < kRenderableCount; ++i)
        {
            inputs.emplace_back(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, program));
            inputs.back()->setVertexBuffer(vertices.get(), 12);
            // Renderables go round the queues in turn: 10,000 over 30 gives queues 0 to 9 334 each
            // and the others 333. The material moves on once per full round, so i = 65 lands in
            // queue 5 with material 2. Neighbours within a queue therefore always differ in
            // material, and no draw there can profit from the one before it having the same.
            const int queue = i % kQueueCount;
            auto renderable = std::make_unique<Renderable>(scene->getRenderQueues()[queue]);
            renderable->renderInput = inputs.back().get();
            renderable->setMaterial(materials[(i / kQueueCount) % kMaterialCount]);
            renderables[queue].push_back(std::move(renderable));
        }
        return true;
    }

    // Needed before every timed pass, since the pass leaves the queues empty. Adding in the stored
    // order keeps the queues in step with drawDirectly.
    void refill()
    {
        for (auto& queue : renderables)
            for (auto& renderable : queue)
                renderable->addToRenderQueue();
    }

    void drawDirectly()
    {
        for (auto& queue : renderables)
            for (auto& renderable : queue)
                renderable->render(*renderer);
    }

    ~ScenePassBench()
    {
        // The order matters. The current material is cleared while the materials still exist, the
        // renderables go before the queues, inputs and materials they point to, and the inputs go
        // before the vertex buffer they were given. Root was created first and is destroyed last.
        Material::clearCurrent();
        renderables.clear();
        if (scene != nullptr)
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        inputs.clear();
        vertices.reset();
        for (Material* material : materials)
            material->release();
        files.reset();
        roots.reset();
        Singleton<Root>::destroy();
    }
};

void RenderSceneQueuesVersusDirectDraws(benchmark::State& state)
{
    ScenePassBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform), or no queue definition");
    // Declared after bench and so destroyed before it: GL is on again when the bench's destructor
    // frees its buffers and inputs.
    GLCallsSwitchedOff noGL;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, reference{};
    for (auto _ : state)
    {
        bench.refill();
        const auto start = Clock::now();
        bench.scene->renderSceneQueues();
        // One reading ends the engine's span and starts the reference's, so nothing between the
        // two goes uncounted.
        const auto middle = Clock::now();
        bench.drawDirectly();
        reference += Clock::now() - middle;
        ours += middle - start;
    }
    // A renderable still queued would mean that the pass skipped draws and its time came out too
    // low, so the run is reported as an error instead of a ratio.
    for (RenderQueue* queue : bench.scene->getRenderQueues())
    {
        if (!queue->getRenderables().empty())
            return state.SkipWithError("a queue was left undrawn");
    }
    // The sums cover all iterations, so dividing by their count gives the mean time of a frame.
    // The ratio needs no such division: 220 ns against 200 ns is 1.1 either way.
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / frames;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(reference).count() / frames;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(reference).count();
}

BENCHMARK(RenderSceneQueuesVersusDirectDraws);
}
