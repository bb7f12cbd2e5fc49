// The part batch renderer's two paths for 10,000 cubes of one shape against raw GL over the
// same buffers, side by side in one iteration so the ratio holds on a busy machine (each side
// closed by glFinish, so the driver's work counts on its own side):
// - instanced: our records filled, uploaded and drawn 500 a draw against glBufferSubData of a
//   prepared instance array into the same instance buffers and glDrawElementsInstanced; target
//   at most 1.2;
// - per part: our draws from the shared shape mesh, each with its own material, against a raw
//   loop of the same draws (the part's world matrix and colour, then glDrawElements); target at
//   most 1.3.
// Filing the parts into the row (the queue's work) is outside both timings.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ScratchFolder.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// Times PartBatchRenderer::render against hand-written GL loops that draw the same grid of cubes.
// PartBatchBench::make builds the engine objects and, beside them, the plain records and index
// count that the raw loops need. Both benchmarks set openPartInstance to choose the path, file and
// render one untimed frame, and then take the GL handles of the buffers and program for their raw
// lambda. timeWithFiling runs the two sides in turn: it files the parts, waits for the driver,
// then times ours and the reference, and turns the sums into counters.
constexpr int kPartCount = 10000;

// The colour arrives as numbers from 0 to 255 and is scaled here, so a byte of 51 becomes 0.2.
// isCube multiplies the whole colour, alpha included: the raw loop has to set it to 1, as 0 would
// turn the output to zero.
const char* const kInstancedVertex = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec4 matWorldRow1;
layout(location = 4) in vec4 matWorldRow2;
layout(location = 5) in vec4 matWorldRow3;
layout(location = 6) in vec4 matWorldRow4;
layout(location = 9) in vec4 color;
uniform mat4 matViewProj;
uniform float isCube;
out vec4 vColor;
void main()
{
    vColor = color / 255.0 * isCube;
    gl_Position = matViewProj * mat4(matWorldRow1, matWorldRow2, matWorldRow3, matWorldRow4) * vec4(inPosition, 1.0);
}
)";
const char* const kSingleVertex = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
uniform mat4 matWorld;
uniform mat4 matViewProj;
uniform vec4 color;
out vec4 vColor;
void main() { vColor = color; gl_Position = matViewProj * matWorld * vec4(inPosition, 1.0); }
)";
const char* const kColourPixel = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The name must be one that make has registered, and the program a GLES2 one, since the cast does
// not check. The handle stays owned by the engine's program object.
GLuint programHandle(const char* name)
{
    return static_cast<GLES2ShaderProgram*>(ShaderProgramManager::current()->findShaderProgram(name))->getGLHandle();
}

GLuint bufferHandle(const GPUBuffer* buffer) { return static_cast<const GLES2GPUBuffer*>(buffer)->getGLHandle(); }

struct PartBatchBench
{
    Renderer* renderer = nullptr;
    PartBatchRenderer* batch = nullptr;
    Bench::ScratchFolder folder{"partbatch-bench"};
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<FileResourceManager> files;
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::vector<std::unique_ptr<RenderInput>> inputs;
    std::vector<std::unique_ptr<Renderable>> parts;
    std::vector<Material*> materials;
    // Filled once in make and sent as it stands by the raw instanced loop, so the reference pays
    // for upload and draw but not for building records.
    std::vector<PartBatchRenderer::InstanceRecord> prepared;
    std::uint32_t indexCount = 0;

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
        programs.createShaderProgramFromSource("PartInstanceLowES3", kInstancedVertex, kColourPixel);
        programs.createShaderProgramFromSource("PartBenchSingle", kSingleVertex, kColourPixel);
        // The shared shape inputs ask for it by name; the part materials bring their own.
        programs.createShaderProgramFromSource("StaticMeshForPartTransparentLow", kSingleVertex, kColourPixel);
        batch = Singleton<PartBatchRenderer>::create();
        batch->initCategories();

        const Vector3 c[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                              {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
        std::vector<Vector3> positions;
        // Two triangles a face without shared corners: 6 faces of 6 give 36 vertices, and the
        // indices simply count from 0 to 35. indexCount is therefore 36 for both raw loops.
        for (const auto& face : faces)
            for (int corner : {0, 1, 2, 0, 2, 3})
                positions.push_back(c[face[corner]]);
        std::vector<std::uint16_t> indices;
        for (std::size_t i = 0; i < positions.size(); ++i)
            indices.push_back(static_cast<std::uint16_t>(i));
        indexCount = static_cast<std::uint32_t>(indices.size());
        const std::vector<Vector3> normals(positions.size(), Vector3(0.0f, 0.0f, 1.0f));
        // Filler of the right length, two or three floats for each of the 36 vertices. The vertex
        // shaders here read nothing but inPosition, so these values do not reach the picture.
        const std::vector<float> two(positions.size() * 2, 0.5f);
        const std::vector<float> three(positions.size() * 3, 1.0f);
        batch->createMeshGeometry(0, positions, normals, two, indices);
        std::vector<std::uint16_t> shapeIndices = indices;
        batch->prepareShapeMesh(0, positions, normals, three, three, shapeIndices, two);
        batch->updateShapeMesh(0, std::vector<float>(positions.size() * 3, 0.0f), two, two);

        const Matrix4& viewProj = Camera::getSharedViewProjection();
        prepared.resize(kPartCount);
        for (int i = 0; i < kPartCount; ++i)
        {
            nodes.push_back(std::make_unique<SceneNode>());
            // A grid of 100 by 100. Part 1234 has column 34 and row 12, which puts it at (-0.288,
            // -0.684). The cubes are 0.01 wide at a step of 0.018, so they do not overlap.
            nodes.back()->setLocalPosition(Vector3(-0.9f + 0.018f * (i % 100), -0.9f + 0.018f * (i / 100), 0.0f));
            nodes.back()->setLocalScaling(Vector3(0.01f, 0.01f, 0.01f));
            const Matrix4 world = nodes.back()->getWorldMatrix();
            auto* material = new Material(String("PartBench") + std::to_string(i).c_str());
            material->addRef();
            material->setShaderProgram("PartBenchSingle");
            material->addShaderParam("matWorld", SPT_MAT4, world.m, 1, sizeof(world.m));
            material->addShaderParam("matViewProj", SPT_MAT4, viewProj.m, 1, 0);
            material->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
            const float rgba[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            material->addShaderParam("color", SPT_VEC4, rgba, 1, sizeof(rgba));
            materials.push_back(material);
            // No vertex or index buffer is set on a part's own input; the cube's data was handed
            // to the batch renderer above.
            inputs.emplace_back(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
            inputs.back()->batchingTag = 0;
            parts.push_back(std::make_unique<Renderable>(nullptr));
            parts.back()->kind = Renderable::KindPart;
            parts.back()->renderInput = inputs.back().get();
            parts.back()->node = nodes.back().get();
            parts.back()->setMaterial(material);
            PartBatchRenderer::InstanceRecord& record = prepared[i];
            // The raw loop reads these records by fixed offsets: the 64-byte matrix from 0, the
            // colour at 80, and 84 bytes from one record to the next. A change to the record's
            // layout has to be carried over there.
            std::memcpy(record.worldRows, world.m, sizeof(world.m));
            record.texcoordScale[0] = record.texcoordScale[1] = record.texcoordScale[2] = 1.0f;
            record.materialIndex = -1.0f;
            // The material's colour in bytes: 0.2, 0.4, 0.6 and 1.0 times 255.
            record.color[0] = 51;
            record.color[1] = 102;
            record.color[2] = 153;
            record.color[3] = 255;
        }
        return true;
    }

    // Hands plain pointers to the batch renderer, so the parts must outlive the render that
    // follows. Both benchmarks run this before each render(0), with preRender ahead of the first
    // part.
    void file()
    {
        batch->preRender(0);
        for (const auto& part : parts)
            batch->addRenderable(0, part.get());
    }

    // The batch renderer goes before the parts whose pointers it was given, and the parts before
    // their render inputs and materials. Root, created first, goes last.
    ~PartBatchBench()
    {
        Material::clearCurrent();
        Singleton<PartBatchRenderer>::destroy();
        parts.clear();
        inputs.clear();
        for (Material* material : materials)
            material->release();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        files.reset();
        roots.reset();
        Singleton<Root>::destroy();
    }
};

// Takes the two sides as template parameters, so they are called directly and not through a
// type-erased wrapper. The bench must be made and its first frame rendered by the caller, because
// neither is done here and their cost would land in the first iteration.
template <typename Ours, typename Reference>
void timeWithFiling(benchmark::State& state, PartBatchBench& bench, Ours ours, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    // Parts draw inside a frame, as the client's render tick runs them.
    Renderer::current()->setInRender(true);
    for (auto _ : state)
    {
        bench.file();
        // Finishes whatever the filing left with the driver before the clock starts, so our side
        // is not charged for it.
        glFinish();
        const auto start = Clock::now();
        ours();
        glFinish();
        // One reading closes our side and opens the reference, which leaves no untimed gap between
        // them.
        const auto middle = Clock::now();
        reference();
        glFinish();
        theirsTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    Renderer::current()->setInRender(false);
    Renderer::current()->setRendering(false);
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(oursTime).count() / frames;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirsTime).count() / frames;
    state.counters["ratio"] =
        std::chrono::duration<double>(oursTime).count() / std::chrono::duration<double>(theirsTime).count();
}

void InstancedPartsVersusRawInstancedDraws(benchmark::State& state)
{
    PartBatchBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    // Set before the first render, so the warm-up already takes the path that is timed. The other
    // benchmark sets it to false itself, so the order in which they run does not matter.
    Root::Instance()->getRenderSettings().world().openPartInstance = true;
    // A first frame makes the pool and the instance material.
    bench.file();
    bench.batch->render(0);
    RenderInput* geometry = bench.batch->getInstancedGeometry(0);
    const GLuint program = programHandle("PartInstanceLowES3");
    const GLuint vertices = bufferHandle(geometry->vertexBuffer);
    const GLuint indices = bufferHandle(geometry->indexBuffer);
    // Must hold at least one buffer by now, because the raw loop takes a remainder by its size.
    const auto& pool = bench.batch->getInstanceBuffers();
    // Looked up once outside the lambda, so the reference is not charged for finding names.
    const GLint viewProj = glGetUniformLocation(program, "matViewProj");
    const GLint isCube = glGetUniformLocation(program, "isCube");
    const auto raw = [&] {
        glUseProgram(program);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, Camera::getSharedViewProjection().m);
        glUniform1f(isCube, 1.0f);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        // Runs 20 times, with first going 0, 500 and so on to 9,500. The draw below uses a fixed
        // 500, which is right because 10,000 divides evenly; another part count could need a
        // shorter last draw.
        for (int first = 0, chunk = 0; first < kPartCount; first += 500, ++chunk)
        {
            glBindBuffer(GL_ARRAY_BUFFER, vertices);
            glEnableVertexAttribArray(0);
            // The stride of 32 adds up from what make gave createMeshGeometry: 12 bytes of
            // position, 12 of normal and 8 for the pair of floats.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
            // Has to come between the pointer calls: glVertexAttribPointer records the buffer
            // bound at that moment, so location 0 keeps the cube's vertices while the locations
            // below read from this instance buffer.
            glBindBuffer(GL_ARRAY_BUFFER, bufferHandle(pool[chunk % pool.size()].get()));
            // The last chunk starts at record 9,500, so the size copied may be at most 500
            // records, 42,000 bytes, for the read to stay inside prepared.
            glBufferSubData(GL_ARRAY_BUFFER, 0, PartBatchRenderer::InstanceBufferSize, &bench.prepared[first]);
            for (GLuint row = 0; row < 4; ++row)
            {
                glEnableVertexAttribArray(3 + row);
                // Divisor 1 moves the attribute on once per instance. The four rows land on
                // locations 3 to 6 at offsets 0, 16, 32 and 48.
                glVertexAttribDivisor(3 + row, 1);
                glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, 84, reinterpret_cast<const void*>(row * 16));
            }
            glEnableVertexAttribArray(9);
            glVertexAttribDivisor(9, 1);
            // GL_FALSE leaves the bytes unscaled, so 51 reaches the shader as 51.0; normalising
            // here as well would divide by 255 twice.
            glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_FALSE, 84, reinterpret_cast<const void*>(80));
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(bench.indexCount), GL_UNSIGNED_SHORT, nullptr,
                                    500);
            // Divisors and enabled arrays outlast the draw. Left as they are, a later draw using
            // these locations would still step them per instance, on our side too.
            for (GLuint location : {3u, 4u, 5u, 6u, 9u})
            {
                glVertexAttribDivisor(location, 0);
                glDisableVertexAttribArray(location);
            }
        }
    };
    timeWithFiling(state, bench, [&] { bench.batch->render(0); }, raw);
    // 10,000 parts at 500 a draw make 20 draws, and as many buffers if none is used twice in a
    // frame.
    if (bench.batch->getInstanceBufferCount() != 20)
        state.SkipWithError("the pool did not hold one buffer a draw");
}

void PerPartDrawsVersusRawDrawLoop(benchmark::State& state)
{
    PartBatchBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    Root::Instance()->getRenderSettings().world().openPartInstance = false;
    bench.file();
    bench.batch->render(0);
    RenderInput* shared = bench.batch->getShapeRenderInput(0, 0);
    const GLuint program = programHandle("PartBenchSingle");
    const GLuint vertices = bufferHandle(shared->vertexBuffer);
    const GLuint indices = bufferHandle(shared->indexBuffer);
    const GLint world = glGetUniformLocation(program, "matWorld");
    const GLint viewProj = glGetUniformLocation(program, "matViewProj");
    const GLint colour = glGetUniformLocation(program, "color");
    // Copied up front into one array, so the raw loop does not walk the nodes. The copies stay
    // right because the nodes are not moved after make.
    std::vector<Matrix4> worlds;
    for (const auto& node : bench.nodes)
        worlds.push_back(node->getWorldMatrix());
    const float rgba[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    const auto raw = [&] {
        glUseProgram(program);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, Camera::getSharedViewProjection().m);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glEnableVertexAttribArray(0);
        // Set once for the 10,000 draws, which share one mesh; what changes between them is the
        // two uniforms.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, PartBatchRenderer::ShapeVertexSize, nullptr);
        for (const Matrix4& matrix : worlds)
        {
            glUniformMatrix4fv(world, 1, GL_FALSE, matrix.m);
            glUniform4fv(colour, 1, rgba);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(bench.indexCount), GL_UNSIGNED_SHORT, nullptr);
        }
    };
    timeWithFiling(state, bench, [&] { bench.batch->render(0); }, raw);
}

BENCHMARK(InstancedPartsVersusRawInstancedDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(PerPartDrawsVersusRawDrawLoop)->Unit(benchmark::kMillisecond);
}
