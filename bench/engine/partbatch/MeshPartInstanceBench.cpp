// 2,000 mesh parts of 20 meshes (groups of 100), each with its own material, drawn as the
// "PartModel" queue's registry draws them (filed, one instanced draw a group) against the same
// parts drawn one by one through their own materials, side by side in one iteration (each side
// closed by glFinish). Target: at most 0.3 of the one-by-one frame.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ScratchFolder.h"
#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// Builds one scene of small quads and times drawing it in two ways. MeshPartScene::make sets up
// the singletons, programs, buffers, nodes and materials, and both frame methods then walk the
// same parts list. instancedFrame files the parts in the registry under a key per mesh and renders
// the groups, while oneByOneFrame calls render on the parts directly. The benchmark runs an
// untimed frame of each, sums both times over the iterations and reports the two averages and
// their ratio.
constexpr int kMeshCount = 20;
constexpr int kPartsPerMesh = 100;

// The mat4 constructor takes its four vec4 arguments as columns, so what the attributes call rows
// are columns of the matrix that multiplies the position. Fed with 16 floats in the order
// glUniformMatrix4fv reads them, they give the same transform as matWorld in the single program.
const char* const kMeshPartInstancedVertex = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec4 matWorldRow0;
layout(location = 4) in vec4 matWorldRow1;
layout(location = 5) in vec4 matWorldRow2;
layout(location = 6) in vec4 matWorldRow3;
layout(location = 8) in vec4 customColor;
uniform mat4 matViewProj;
out vec4 vColor;
void main()
{
    vColor = customColor;
    gl_Position = matViewProj * mat4(matWorldRow0, matWorldRow1, matWorldRow2, matWorldRow3) * vec4(inPosition, 1.0);
}
)";
const char* const kMeshPartSingleVertex = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
uniform mat4 matWorld;
uniform mat4 matViewProj;
uniform vec4 customColor;
out vec4 vColor;
void main() { vColor = customColor; gl_Position = matViewProj * matWorld * vec4(inPosition, 1.0); }
)";
const char* const kMeshPartPixel = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Parts hold plain pointers to the render inputs and nodes owned by the vectors here, so those
// objects must live as long as a part can be drawn. The unique_ptr elements keep their addresses
// fixed while a vector grows.
struct MeshPartScene
{
    Renderer* renderer = nullptr;
    MeshPartInstanceRenderer* registry = nullptr;
    RenderQueue* queue = nullptr;
    Bench::ScratchFolder folder{"meshpart-bench"};
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<FileResourceManager> files;
    std::vector<std::unique_ptr<GPUBuffer>> meshBuffers;
    std::vector<std::unique_ptr<RenderInput>> meshes;
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::vector<std::unique_ptr<Renderable>> parts;
    // One counted reference per entry, taken with addRef in make and given back with release in
    // the destructor.
    std::vector<Material*> materials;

    bool make()
    {
        renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return false;
        Root* root = Singleton<Root>::create();
        root->getClientSettings().glesVersion = 3;
        roots = std::make_unique<Bench::BenchRootPaths>(String(folder.string().c_str()));
        files = std::make_unique<FileResourceManager>("bench");
        Singleton<SceneManager>::create();
        ShaderProgramManager& programs = *ShaderProgramManager::current();
        programs.createShaderProgramFromSource("MeshPartOpaqueInstanceLowES3", kMeshPartInstancedVertex,
                                               kMeshPartPixel);
        programs.createShaderProgramFromSource("MeshPartBenchSingle", kMeshPartSingleVertex, kMeshPartPixel);
        registry = Singleton<MeshPartInstanceRenderer>::create();
        // A queue of its own, outside any scene: only flushSingles fills it.
        queue = new RenderQueue("PartModel");

        // Clockwise quads, the engine's front face.
        const float corners[] = {0.5f, -0.5f, 0.0f, -0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f,
                                 0.5f, -0.5f, 0.0f, -0.5f, 0.5f,  0.0f, 0.5f,  0.5f, 0.0f};
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
        {
            Buffer bytes(sizeof(corners));
            std::memcpy(bytes.getData(), corners, sizeof(corners));
            meshBuffers.emplace_back(renderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
            meshes.emplace_back(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
            meshes.back()->setVertexBuffer(meshBuffers.back().get(), 12);
        }
        const Matrix4& viewProj = Camera::getSharedViewProjection();
        const float rgba[4] = {0.2f, 0.4f, 0.6f, 1.0f};
        for (int i = 0; i < kMeshCount * kPartsPerMesh; ++i)
        {
            nodes.push_back(std::make_unique<SceneNode>());
            // Fills rows of 45. Part 100 has column 10 and row 2, so it sits at (-0.5, -0.82). A
            // quad is one unit wide scaled by 0.02, half of the 0.04 step, so neighbours do not
            // overlap.
            nodes.back()->setLocalPosition(Vector3(-0.9f + 0.04f * float(i % 45), -0.9f + 0.04f * float(i / 45), 0.0f));
            nodes.back()->setLocalScaling(Vector3(0.02f, 0.02f, 0.02f));
            const Matrix4 world = nodes.back()->getWorldMatrix();
            auto* material = new Material(String("MeshPartBench") + std::to_string(i).c_str());
            material->addRef();
            material->setShaderProgram("MeshPartBenchSingle");
            material->addShaderParam("matWorld", SPT_MAT4, world.m, 1, sizeof(world.m));
            material->addShaderParam("matViewProj", SPT_MAT4, viewProj.m, 1, 0);
            material->addShaderParam("customColor", SPT_VEC4, rgba, 1, sizeof(rgba));
            materials.push_back(material);
            parts.push_back(std::make_unique<Renderable>(nullptr));
            parts.back()->renderInput = meshes[static_cast<std::size_t>(i % kMeshCount)].get();
            parts.back()->node = nodes.back().get();
            parts.back()->setMaterial(material);
        }
        return true;
    }

    void instancedFrame()
    {
        // The key repeats the i % kMeshCount with which make picked the render input, so a group
        // holds parts of one mesh: 0, 20, 40 and so on. Should the two expressions drift apart,
        // groups would mix render inputs.
        for (std::size_t i = 0; i < parts.size(); ++i)
            registry->addToGroup(MeshPartInstanceKey{"mesh", i % kMeshCount, 0}, parts[i].get());
        registry->flushSingles(*queue);
        registry->renderGroups();
    }

    void oneByOneFrame()
    {
        for (const auto& part : parts)
            part->render(*renderer);
    }

    // Takes users down before what they use: the current material is let go before the materials
    // are released, the registry and queue go before the parts, and the parts before the render
    // inputs and buffers they point at. Root, which make created first, is destroyed last.
    ~MeshPartScene()
    {
        Material::clearCurrent();
        Singleton<MeshPartInstanceRenderer>::destroy();
        delete queue;
        parts.clear();
        meshes.clear();
        meshBuffers.clear();
        for (Material* material : materials)
            material->release();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        files.reset();
        roots.reset();
        Singleton<Root>::destroy();
    }
};

void MeshPartsInstancedVersusOneDrawEach(benchmark::State& state)
{
    MeshPartScene scene;
    if (!scene.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    Renderer::current()->setInRender(true);
    // A first frame of each makes the pool, the shared material and the programs ready.
    scene.instancedFrame();
    scene.oneByOneFrame();
    // Drains the warm-up frames from the driver, so that their work is not charged to the first
    // timed frame.
    glFinish();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        scene.instancedFrame();
        glFinish();
        const auto middle = Clock::now();
        scene.oneByOneFrame();
        glFinish();
        theirsTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    Renderer::current()->setInRender(false);
    Renderer::current()->setRendering(false);
    // 2,000 parts over 20 keys should leave 20 buffers. With another count the grouping was not
    // the one the ratio is about, so the run is reported as an error.
    if (scene.registry->getBufferCount() != kMeshCount)
        state.SkipWithError("the pool did not hold one buffer a group");
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(oursTime).count() / frames;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirsTime).count() / frames;
    // Divides the summed times and does not average per-frame ratios, so a slow iteration weighs
    // more. 3 ms against 10 ms gives 0.3; below 1 the instanced side is the faster one.
    state.counters["ratio"] =
        std::chrono::duration<double>(oursTime).count() / std::chrono::duration<double>(theirsTime).count();
}

// The time the library itself prints spans both sides of the loop; the counters are what tells
// them apart.
BENCHMARK(MeshPartsInstancedVersusOneDrawEach)->Unit(benchmark::kMillisecond);
}
