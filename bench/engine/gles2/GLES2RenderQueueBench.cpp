// Render queues and render-target copies against the raw GL a user would write, both in the same
// iteration on a Mesa surfaceless context, so the ratio holds on a busy machine:
// - 10,000 renderables over 50 materials, sorted by the queue's order and drawn by renderQueue,
//   against sorting the same draws by key and issuing them with raw GL; target at most 1.3.
// - updateRenderTarget of a 1280 x 720 target, against a hand-written full-screen quad draw of
//   the same texture into the same frame buffer, with the states a full-screen fill needs; both
//   are checked to fill the whole target before timing; target at most 1.1.
// The raw loops use the same program, texture and frame buffer as ours, so the renderer's
// caches stay true across them.
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2RenderTarget.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RendererConfig.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include "bench/support/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace ZEPH;
using Clock = std::chrono::steady_clock;
// Two benchmarks time an engine path against raw GL that reaches the same result with the same
// program and buffers or textures. Both sides run in each iteration, the engine first, and a
// glFinish ends each side's span so that neither pays for the other's pending work. The queue
// benchmark gives both sides the same sort keys, colours and draw list. The copy benchmark first
// proves through fillsTarget that each copy covers the target, since a copy that drew nothing
// would look fast. The counters report nanoseconds per renderable or per copy.
constexpr int RenderableCount = 10000;
constexpr int MaterialCount = 50;
constexpr int CopiesPerBatch = 20;

const char* const kSolidVertexText = "#version 300 es\nin vec3 inPosition;\n"
                                     "void main() { gl_Position = vec4(inPosition, 1.0); }\n";
const char* const kSolidPixelText = "#version 300 es\nprecision mediump float;\nuniform vec4 color;\nout vec4 c;\n"
                                    "void main() { c = color; }\n";
const char* const kCopyVertexText = "#version 300 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nout vec2 uv;\n"
                                    "void main() { uv = inTexCoord; gl_Position = vec4(inPosition, 1.0); }\n";
const char* const kCopyPixelText = "#version 300 es\nprecision mediump float;\nuniform sampler2D texSampler;\n"
                                   "in vec2 uv;\nout vec4 c;\nvoid main() { c = texture(texSampler, uv); }\n";

GPUBuffer* makeQueueBenchBuffer(GLES2Renderer& renderer, std::uint32_t type, const void* bytes, std::uint32_t size)
{
    Buffer data(size);
    std::memcpy(data.getData(), bytes, size);
    return renderer.createBuffer(type, 4, data);
}

// The cast is not checked at run time, so the buffer must come from a GLES2Renderer, as those of
// makeQueueBenchBuffer do.
GLuint glNameOf(GPUBuffer* buffer) { return static_cast<GLES2GPUBuffer*>(buffer)->getGLHandle(); }

// Whether copy fills the whole 1280 x 720 frame buffer with the source's colour: it is cleared to
// black first, and its corners and centre are read back.
template <typename Copy> bool fillsTarget(GLuint frameBuffer, const Copy& copy)
{
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    // glClear obeys the scissor box and the colour mask. Left as an earlier draw set them, they
    // could keep old pixels, and the second check on the same frame buffer could then pass on what
    // the first copy drew.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    copy();
    // glReadPixels reads the bound frame buffer, and copy may have left another one bound.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    const GLint points[5][2] = {{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {640, 360}};
    for (const auto& point : points)
    {
        std::uint8_t pixel[4] = {};
        glReadPixels(point[0], point[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The expected bytes are the source's clear colour: 0.25 * 255 = 63.75 gives 64, 0.5 gives
        // 128 and 0.75 gives 191. The slack of 2 allows for rounding. Alpha is not compared. If
        // the clear colour in the copy benchmark changes, these numbers must follow.
        if (std::abs(pixel[0] - 64) > 2 || std::abs(pixel[1] - 128) > 2 || std::abs(pixel[2] - 191) > 2)
            return false;
    }
    return true;
}

void RenderQueueVersusRawGL(benchmark::State& state)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    ShaderProgram* program =
        ShaderProgramManager::current()->createShaderProgramFromSource("QueueBench", kSolidVertexText, kSolidPixelText);
    const float vertices[9] = {-1.0f, -1.0f, 0.0f, -0.99f, -1.0f, 0.0f, -1.0f, -0.99f, 0.0f};
    const std::uint16_t indices[3] = {0, 1, 2};
    std::unique_ptr<GPUBuffer> vertexBuffer(
        makeQueueBenchBuffer(*renderer, GPUBuffer::Vertex, vertices, sizeof(vertices)));
    std::unique_ptr<GPUBuffer> indexBuffer(makeQueueBenchBuffer(*renderer, GPUBuffer::Index, indices, sizeof(indices)));
    std::unique_ptr<RenderInput> input(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, program));
    input->setBuffers(vertexBuffer.get(), 12, indexBuffer.get(), 2);

    // What the raw side knows of a material: the same key and colour that the Material gets, so
    // both sides sort by equal keys and send equal values.
    struct RawMaterial
    {
        std::uint32_t key;
        float colour[4];
    };
    std::vector<Material*> materials;
    std::vector<RawMaterial> raw;
    // The fixed seed makes the keys and the choice of materials the same on every run, so results
    // of separate runs compare like with like.
    std::mt19937 random(7);
    for (int i = 0; i < MaterialCount; ++i)
    {
        auto* material = new Material("QueueBenchMaterial");
        // Pairs with the release at the end of the function, so the material lives through all
        // iterations whatever the renderables do with it.
        material->addRef();
        // The material finds its program by name, so this string has to match the one given to
        // createShaderProgramFromSource.
        material->setShaderProgram("QueueBench");
        RawMaterial entry{static_cast<std::uint32_t>(random()), {float(i) / MaterialCount, 0.5f, 0.25f, 1.0f}};
        material->addShaderParam("color", SPT_VEC4, entry.colour, 1, sizeof(entry.colour));
        material->setSortKey(entry.key);
        materials.push_back(material);
        raw.push_back(entry);
    }
    RenderQueue queue("QueueBench");
    std::vector<std::unique_ptr<Renderable>> renderables;
    struct RawDraw
    {
        const RawMaterial* material;
    };
    std::vector<RawDraw> draws;
    for (int i = 0; i < RenderableCount; ++i)
    {
        const int which = static_cast<int>(random() % MaterialCount);
        auto renderable = std::make_unique<Renderable>(&queue);
        renderable->renderInput = input.get();
        renderable->setMaterial(materials[static_cast<std::size_t>(which)]);
        renderables.push_back(std::move(renderable));
        // Keeps a pointer into raw. That vector was filled completely by the loop before and must
        // not grow from here on, since a reallocation would leave the pointers in draws dangling.
        draws.push_back({&raw[static_cast<std::size_t>(which)]});
    }
    // The program links at its first use: the raw loop looks its names up in the linked program.
    program->active();
    const GLuint glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    const GLint position = glGetAttribLocation(glProgram, "inPosition");
    const GLint colourLocation = glGetUniformLocation(glProgram, "color");
    // GL answers -1 for a name that is not active in a linked program. Cast to GLuint, -1 would
    // become a huge attribute index, so the benchmark stops before the raw loop can use it.
    if (position < 0 || colourLocation < 0)
    {
        state.SkipWithError("the queue program did not link");
        return;
    }

    renderer->setInRender(true);
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        // Filling and emptying the queue are timed along with sorting and drawing, as a frame has
        // to do all four. The clear also lets the next iteration start from an empty queue, so
        // each one handles 10,000 renderables.
        for (const auto& renderable : renderables)
            queue.addRenderable(renderable.get());
        queue.sortByMaterial();
        queue.renderQueue(false);
        queue.clearRenderables();
        glFinish();
        const auto middle = Clock::now();
        // Sorts a copy, so draws keeps its random order and every iteration sorts the same input.
        // The copy falls within the raw side's time, as its counterpart to filling the queue.
        std::vector<RawDraw> sorted = draws;
        std::sort(sorted.begin(), sorted.end(),
                  [](const RawDraw& a, const RawDraw& b) { return a.material->key < b.material->key; });
        glUseProgram(glProgram);
        // Starts at null in each iteration, so the first draw always sends its colour and does not
        // depend on what the engine's pass left in the program.
        const RawMaterial* current = nullptr;
        for (const RawDraw& draw : sorted)
        {
            // After the sort, draws of one material lie together, so about 50 colours are sent for
            // 10,000 draws. The test compares materials, not keys: two materials with an equal key
            // might interleave, which would cost extra uniform calls but still draw the right
            // colours.
            if (draw.material != current)
            {
                current = draw.material;
                glUniform4fv(colourLocation, 1, current->colour);
            }
            glBindBuffer(GL_ARRAY_BUFFER, glNameOf(vertexBuffer.get()));
            glEnableVertexAttribArray(static_cast<GLuint>(position));
            glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glNameOf(indexBuffer.get()));
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    renderer->setInRender(false);
    renderer->setRendering(false);
    // The renderables go first, while the materials, the render input and the queue they were
    // given still exist. The materials' references are dropped after that.
    renderables.clear();
    for (Material* material : materials)
        material->release();
    const double count = static_cast<double>(state.iterations()) * RenderableCount;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / count;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / count;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

void UpdateRenderTargetVersusQuadDraw(benchmark::State& state)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(
        "UpdateRenderTarget", kCopyVertexText, kCopyPixelText);
    RenderTargetManager& targets = *renderer->getRenderTargetManager();
    const std::uint32_t sourceId = 50;
    const std::uint32_t destinationId = 51;
    // Both targets have the same size and format, so the copy maps texel to pixel one to one. The
    // result of creation is not looked at here; the lookups below return null if a target is
    // absent.
    for (std::uint32_t id : {sourceId, destinationId})
        targets.createRenderTarget(id, RTCF_Fixed, 1280.0f, 720.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                                   PF_UNKNOWN, false, false, false, false, false);
    auto* source = static_cast<GLES2RenderTarget*>(targets.findRenderTarget(sourceId));
    auto* destination = static_cast<GLES2RenderTarget*>(targets.findRenderTarget(destinationId));
    if (source == nullptr || destination == nullptr)
    {
        state.SkipWithError("1280 x 720 targets could not be made");
        return;
    }
    // Four corners of x, y, z, u, v, counted from the bottom left: corner 2 is 1, 1, 0 with u, v =
    // 1, 1. The texture origin sits at the bottom left too, so the image is not flipped.
    const float quad[20] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
    // Both triangles run clockwise: 0, 3, 2 goes bottom left, top left, top right. Under GL's
    // default front face they are back faces, so the raw copy needs culling off.
    const std::uint16_t quadIndices[6] = {0, 3, 2, 0, 2, 1};
    std::unique_ptr<GPUBuffer> vertexBuffer(makeQueueBenchBuffer(*renderer, GPUBuffer::Vertex, quad, sizeof(quad)));
    std::unique_ptr<GPUBuffer> indexBuffer(
        makeQueueBenchBuffer(*renderer, GPUBuffer::Index, quadIndices, sizeof(quadIndices)));
    // The program links at its first use: the raw copy looks its names up in the linked program.
    program->active();
    const GLuint glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    const GLint position = glGetAttribLocation(glProgram, "inPosition");
    const GLint texCoord = glGetAttribLocation(glProgram, "inTexCoord");
    const GLint sampler = glGetUniformLocation(glProgram, "texSampler");
    // sampler is left out of the test: glUniform1i ignores location -1, and a sampler uniform
    // starts at unit 0, the unit the raw copy uses.
    if (position < 0 || texCoord < 0)
    {
        state.SkipWithError("the copy program did not link");
        return;
    }
    const GLuint texture = source->getColourTexture(0)->getDeviceName();

    // The source holds one colour, so a copy that leaves any part of the target unfilled shows.
    glBindFramebuffer(GL_FRAMEBUFFER, source->getFrameBufferName());
    glViewport(0, 0, 1280, 720);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // These three colour values are what fillsTarget looks for, and they differ from its black
    // clear in every channel, so an untouched pixel cannot pass for a copied one.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint destinationFrameBuffer = destination->getFrameBufferName();
    // The hand-written copy sets every state a full-screen fill depends on, as its writer would:
    // the states the renderer left behind may cull or clip the quad away.
    const auto rawCopy = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, destinationFrameBuffer);
        glViewport(0, 0, 1280, 720);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(glProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(sampler, 0);
        glBindBuffer(GL_ARRAY_BUFFER, glNameOf(vertexBuffer.get()));
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
        // The stride of 20 bytes is five floats. The 12 is no address but the byte offset of u
        // within the bound vertex buffer, past the three position floats; GL takes it in a pointer
        // parameter.
        glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 20,
                              reinterpret_cast<const void*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glNameOf(indexBuffer.get()));
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    };
    renderer->setInRender(true);
    const auto ourCopy = [&] { targets.updateRenderTarget(sourceId, destinationId, false, false, false); };
    // Runs before the clock starts and within setInRender(true), under the same conditions as the
    // timed copies. If the engine's copy fails, the raw one is not tried. The failure path has to
    // reset the flag itself, as it returns before the reset at the end.
    if (!fillsTarget(destinationFrameBuffer, ourCopy) || !fillsTarget(destinationFrameBuffer, rawCopy))
    {
        renderer->setInRender(false);
        state.SkipWithError("a copy left part of the 1280 x 720 target unfilled");
        return;
    }
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        // One glFinish closes 20 copies, so the cost of waiting is spread over them and weighs
        // little in the time of one.
        for (int i = 0; i < CopiesPerBatch; ++i)
            ourCopy();
        glFinish();
        const auto middle = Clock::now();
        for (int i = 0; i < CopiesPerBatch; ++i)
            rawCopy();
        glFinish();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    renderer->setInRender(false);
    renderer->setRendering(false);
    // The raw copy leaves the destination's frame buffer bound, so the default target is put back
    // for whatever draws next on this renderer.
    targets.restoreDefaultRenderTarget();
    // Each iteration adds 20 copies, so 5 iterations divide the sums by 100.
    const double count = static_cast<double>(state.iterations()) * CopiesPerBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / count;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / count;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

BENCHMARK(RenderQueueVersusRawGL)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateRenderTargetVersusQuadDraw)->Unit(benchmark::kMillisecond);
}
