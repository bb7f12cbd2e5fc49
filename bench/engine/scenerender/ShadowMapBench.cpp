// The shadow map's single depth pass of 1,000 casters into the 2048 x 2048 map against a raw
// depth-only pass of the same geometry into the same texture (a frame buffer of its own, the same
// clear, viewport, program and per-caster matrix), side by side in one iteration, each closed by
// glFinish. Refilling the "RealShadow" queue is outside both timings. Target: at most 1.3.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// ShadowMapBench starts the engine with real-time shadows, lays out a grid of boxes as casters and
// makes sure that the depth texture has the expected width. The benchmark then borrows the
// engine's shadow program, light matrix and depth texture and repeats the pass with bare GL calls.
// In each iteration the queue is refilled first, then renderDepthMap and the raw lambda are timed
// one after the other. The casters and the world matrices share one index order, so both passes
// draw the same boxes in the order they were filed.
constexpr int kCasterCount = 1000;

const char* const kCasterVertex = R"(#version 300 es
in vec3 inPosition;
uniform mat4 matWorld;
void main() { gl_Position = matWorld * vec4(inPosition, 1.0); }
)";
const char* const kCasterPixel = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Builds a box one unit wide, standing on y = 0, without an index buffer: 6 faces of 2 triangles
// make 36 vertices, the count that the raw pass gives to glDrawArrays.
std::vector<float> boxTriangles()
{
    const float c[8][3] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 1, -0.5f}, {-0.5f, 1, -0.5f},
                           {-0.5f, 0, 0.5f},  {0.5f, 0, 0.5f},  {0.5f, 1, 0.5f},  {-0.5f, 1, 0.5f}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<float> triangles;
    // Each face is split along the diagonal from its first to its third corner: {0, 3, 2, 1}
    // becomes the triangles 0, 3, 2 and 0, 2, 1.
    for (const auto& face : faces)
        for (int corner : {0, 1, 2, 0, 2, 3})
            triangles.insert(triangles.end(), c[face[corner]], c[face[corner]] + 3);
    return triangles;
}

struct ShadowMapBench
{
    Renderer* renderer = nullptr;
    SceneManager* scene = nullptr;
    ShadowMap* shadow = nullptr;
    std::unique_ptr<Bench::EngineShaderFolder> shaders;
    std::unique_ptr<GPUBuffer> vertices;
    std::vector<std::unique_ptr<RenderInput>> inputs;
    std::vector<std::unique_ptr<Renderable>> casters;
    std::vector<Material*> materials;
    std::vector<Matrix4> worlds;

    bool make()
    {
        renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return false;
        Root* root = Singleton<Root>::create();
        // The client and shadow settings have to be in place before the scene manager is
        // initialized below, where the shadow map comes from.
        root->getClientSettings().glesVersion = 3;
        ShadowSettings& settings = root->getRenderSettings().shadow();
        settings.setEnableRealtimeShadow(1.0f);
        settings.setRealtimeShadowTexSizeLevel(0);
        settings.setRealtimeShadowOpenMask(2);
        shaders = std::make_unique<Bench::EngineShaderFolder>(PELORIN_ENGINE_SHADERS, "shadowmap-bench");
        std::ofstream(shaders->folder() / "RenderQueueDefine.json")
            << R"({"RenderQueueGroup": {"RenderQueue": [{"name": "RealShadow"}, {"name": "Scene"}]}})";
        scene = Singleton<SceneManager>::create();
        // getShadowMap returns a pointer to a pointer, and the inner one is null when there is no
        // shadow map. It is read only if initialize succeeded.
        if (!scene->initialize() || *scene->getShadowMap() == nullptr)
            return false;
        shadow = *scene->getShadowMap();
        // The direction is set before the shadow camera is updated, and the benchmark later reads
        // that camera's matrix for the raw pass.
        scene->setMainLightDir(0.0f, 1.0f, 0.0f);
        shadow->updateShadowCamera();
        ShaderProgramManager::current()->createShaderProgramFromSource("ShadowMapBenchCaster", kCasterVertex,
                                                                       kCasterPixel);
        const std::vector<float> box = boxTriangles();
        Buffer bytes(static_cast<std::uint32_t>(box.size() * sizeof(float)));
        std::memcpy(bytes.getData(), box.data(), bytes.getSize());
        vertices.reset(renderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        for (int i = 0; i < kCasterCount; ++i)
        {
            Matrix4 world;
            // Thirty boxes to a row, 1.2 apart, so unit boxes keep a gap of 0.2 and never overlap.
            // Caster 0 stands at (-18, -18) in x and z, caster 31 at (-16.8, -16.8), and the last,
            // 999, at (-7.2, 21.6) in a 34th row of ten.
            world.makeTranslation(Vector3(-18.0f + 1.2f * (i % 30), 0.0f, -18.0f + 1.2f * (i / 30)));
            worlds.push_back(world);
            // One material per caster, because the world matrix is passed as a parameter of the
            // material.
            auto* material = new Material(String("ShadowMapBench") + std::to_string(i).c_str());
            material->addRef();
            material->setShaderProgram("ShadowMapBenchCaster");
            material->addShaderParam("matWorld", SPT_MAT4, worlds.back().m, 1, sizeof(world.m));
            materials.push_back(material);
            inputs.emplace_back(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
            inputs.back()->setVertexBuffer(vertices.get(), 12);
            casters.push_back(std::make_unique<Renderable>(scene->getRenderQueue("RealShadow")));
            casters.back()->renderInput = inputs.back().get();
            casters.back()->setMaterial(material);
        }
        // One update with a filled queue runs before the depth texture is examined and before
        // anything is timed.
        refill();
        shadow->update();
        // The raw pass has 2048 written into its viewport; with a texture of another size the two
        // passes would not cover the same area.
        return shadow->getDepthTexture() != nullptr && shadow->getDepthTexture()->getWidth() == 2048;
    }

    void refill()
    {
        for (const auto& caster : casters)
            caster->addToRenderQueue();
    }

    ~ShadowMapBench()
    {
        // Casters are dropped before the inputs, materials and queue they point to. The shader
        // folder outlives the scene manager that was initialized from it, and Root goes last.
        Material::clearCurrent();
        casters.clear();
        inputs.clear();
        vertices.reset();
        for (Material* material : materials)
            material->release();
        if (scene != nullptr)
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        shaders.reset();
        Singleton<Root>::destroy();
    }
};

void DepthMapOfCastersVersusRawDepthPass(benchmark::State& state)
{
    ShadowMapBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform), or no shadow map");
    // Taking the engine's own program gives both passes the same shader work, so the ratio
    // reflects what surrounds the draws.
    const GLuint program =
        static_cast<GLES2ShaderProgram*>(ShaderProgramManager::current()->findShaderProgram("ShadowES3"))->getGLHandle();
    const GLint wvp = glGetUniformLocation(program, "matWVP");
    const GLuint vertices = static_cast<GLES2GPUBuffer*>(bench.vertices.get())->getGLHandle();
    const Matrix4 lightViewProj = bench.scene->getDepthMapCamera()->getViewProjectionMatrix();
    std::vector<Matrix4> matrices;
    // World first, then the light's view and projection. The products are made before the timed
    // loop, so the raw pass only uploads them.
    for (const Matrix4& world : bench.worlds)
        matrices.push_back(world * lightViewProj);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    // The texture still belongs to the shadow map; only the frame buffer made here is deleted at
    // the end.
    const GLuint depth = bench.shadow->getDepthTexture()->getDeviceName();
    const auto raw = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        // Must come before glClear, which leaves the depth buffer untouched while depth writes are
        // masked off.
        glDepthMask(GL_TRUE);
        glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
        // This frame buffer has only a depth attachment, so the colour and stencil bits clear
        // nothing here; they keep the call the same as the engine's.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glViewport(0, 0, 2048, 2048);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glEnableVertexAttribArray(0);
        // Three packed floats per vertex, hence the stride of 12. The null offset refers to the
        // buffer bound to GL_ARRAY_BUFFER at this moment, so the bind has to come first.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        for (const Matrix4& matrix : matrices)
        {
            glUniformMatrix4fv(wvp, 1, GL_FALSE, matrix.m);
            glDrawArrays(GL_TRIANGLES, 0, 36);
        }
        // Unbinds the bench's frame buffer so that later engine work does not land in it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 64, 64);
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, reference{};
    for (auto _ : state)
    {
        bench.refill();
        // Waits for GPU work issued earlier, which would otherwise be charged to the engine's
        // pass. The glFinish before middle does the same for the raw pass, so each span contains
        // its own GPU time and no other.
        glFinish();
        const auto start = Clock::now();
        bench.shadow->renderDepthMap();
        glFinish();
        const auto middle = Clock::now();
        raw();
        glFinish();
        reference += Clock::now() - middle;
        ours += middle - start;
    }
    glDeleteFramebuffers(1, &frameBuffer);
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / frames;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(reference).count() / frames;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(reference).count();
}

BENCHMARK(DepthMapOfCastersVersusRawDepthPass)->Unit(benchmark::kMillisecond);
}
