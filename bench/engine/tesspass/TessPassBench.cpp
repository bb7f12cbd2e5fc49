// The tess passes against the raw GL a hand-written loop makes for the same draws, both in the
// same iteration on a Mesa surfaceless context, so the ratio holds on a busy machine. The quads
// cover less than a pixel, so that the call overhead is measured, not llvmpipe's fill.
// - 100 standard renderables of 100 quads over 10 textures through StandardRenderQueue::render,
//   against binding the texture, the buffers and the attributes and drawing; target at most 1.2.
// - 200 skinned renderables of 64 quads with 32 bones each through SkinedRenderQueue::render,
//   against the uniform uploads (matrices, fog, bones, brightness), the binds and the draws;
//   target at most 1.3.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/engine/tesspass/WarmSideBySide.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessFrameValues.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/Texture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// The raw loop looks up matWVP and the three inputs by these names, so a rename here has to be
// made there too. A name that is not found gives location -1, and its attribute or uniform is then
// skipped without an error.
const char* const kTexturedVertexText =
    "#version 300 es\nuniform mat4 matWVP;\nin vec3 inPosition;\nin vec4 inColor;\nin vec2 inTexCoord;\n"
    "out vec4 vColor;\nout vec2 vUV;\n"
    "void main() { vColor = inColor; vUV = inTexCoord; gl_Position = matWVP * vec4(inPosition, 1.0); }\n";
const char* const kTexturedPixelText =
    "#version 300 es\nprecision mediump float;\nuniform sampler2D texSampler_texture;\nin vec4 vColor;\n"
    "in vec2 vUV;\nout vec4 c;\nvoid main() { c = texture(texSampler_texture, vUV) * vColor; }\n";

// The renderer with the engine's shader files reachable by bare name, as the program manager
// opens them.
struct BenchWorld
{
    GLES2Renderer* renderer = nullptr;
};

BenchWorld* benchWorld()
{
    // The lambda runs once, on the first call. A null result is kept as well, so without a
    // renderer every later call returns null at once and does not try again.
    static BenchWorld* world = [] {
        GLES2Renderer* renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return static_cast<BenchWorld*>(nullptr);
        auto* made = new BenchWorld;
        made->renderer = renderer;
        // Not the world's, which is never destroyed (its GL objects would outlive the context at exit):
        // the scratch folder goes at exit.
        static Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "tesspass-bench");
        return made;
    }();
    return world;
}

// Copies the bytes into an engine buffer of exactly that size before creating the GPU buffer. Both
// callers wrap the returned pointer in a unique_ptr, so they own it.
GPUBuffer* makeBuffer(GLES2Renderer& renderer, std::uint32_t type, const void* bytes, std::size_t size)
{
    Buffer data(static_cast<std::uint32_t>(size));
    std::memcpy(data.getData(), bytes, size);
    return renderer.createBuffer(type, 4, data);
}

// The unchecked cast relies on the buffer having been created by the GLES2 renderer, as those from
// makeBuffer are.
GLuint glName(GPUBuffer* buffer) { return static_cast<GLES2GPUBuffer*>(buffer)->getGLHandle(); }

// Two triangles a quad, 0 1 2 and 0 2 3, offset by four vertices for each quad: quad 1 gives 4 5 6
// 4 6 7. The indices are 16 bits wide, so 16384 quads is the most one buffer can address; the last
// would end at vertex 65535.
std::unique_ptr<GPUBuffer> quadIndices(GLES2Renderer& renderer, std::uint32_t quads)
{
    std::vector<std::uint16_t> indices;
    for (std::uint32_t quad = 0; quad < quads; ++quad)
        for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(4 * quad + corner));
    return std::unique_ptr<GPUBuffer>(makeBuffer(renderer, GPUBuffer::Index, indices.data(), indices.size() * 2));
}

// Vertices of the layout, every quad inside one pixel at the bottom left.
std::unique_ptr<GPUBuffer> tinyQuads(GLES2Renderer& renderer, std::uint32_t quads, std::uint32_t stride)
{
    // Bytes not overwritten below stay 0xFF, so the normalised vertex colour reads as 1.0 in every
    // channel.
    std::vector<std::uint8_t> bytes(std::size_t(quads) * 4 * stride, 0xFF);
    // Clip space is 2 wide, so a side of 0.01 is 1/200 of the viewport. The quad stays within one
    // pixel only while the viewport is no more than 200 pixels a side.
    const float corners[4][2] = {{-1.0f, -1.0f}, {-0.99f, -1.0f}, {-0.99f, -0.99f}, {-1.0f, -0.99f}};
    for (std::size_t vertex = 0; vertex < std::size_t(quads) * 4; ++vertex)
    {
        const float position[3] = {corners[vertex % 4][0], corners[vertex % 4][1], 0.0f};
        // The position takes the first 12 bytes of a vertex in both layouts, which is why one
        // function can fill either; only the stride differs.
        std::memcpy(&bytes[vertex * stride], position, sizeof(position));
    }
    // The bone index of a skinned vertex (its last float) is 0.
    if (stride == SkinedRenderable::VertexStride)
        for (std::size_t vertex = 0; vertex < std::size_t(quads) * 4; ++vertex)
            std::memset(&bytes[vertex * stride + stride - 4], 0, 4);
    return std::unique_ptr<GPUBuffer>(makeBuffer(renderer, GPUBuffer::Vertex, bytes.data(), bytes.size()));
}

std::vector<std::unique_ptr<Texture>> smallTextures(GLES2Renderer& renderer, int count)
{
    std::vector<std::unique_ptr<Texture>> textures;
    for (int i = 0; i < count; ++i)
    {
        Buffer pixel(4);
        // memset keeps only the low byte of the value. For ten textures the fills are 0, 40, 80
        // and so on to 240, then 280 wraps to 24, 320 to 64 and 360 to 104, so all ten still
        // differ.
        std::memset(pixel.getData(), 40 * i, 4);
        textures.emplace_back(renderer.createTexture2D(PF_RGBA8_UNORM, 6, 1, 1, 1, pixel));
    }
    return textures;
}

// One attribute pointer a vertex element, as the raw loops set them.
struct RawAttribute
{
    // -1 when the linked program has no active input of that name.
    GLint location;
    GLint components;
    GLenum type;
    GLboolean normalized;
    // Byte offset from the start of a vertex. It is an integer here and is cast to the pointer
    // type that glVertexAttribPointer takes.
    std::uintptr_t offset;
};

// The vertex buffer must already be bound to GL_ARRAY_BUFFER, since glVertexAttribPointer records
// the buffer bound at the moment of the call.
void setRawAttributes(const std::vector<RawAttribute>& attributes, GLsizei stride)
{
    for (const RawAttribute& a : attributes)
    {
        // Cast to unsigned, -1 would become a huge index, which GL rejects with an error.
        if (a.location < 0)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(a.location));
        glVertexAttribPointer(static_cast<GLuint>(a.location), a.components, a.type, a.normalized, stride,
                              reinterpret_cast<const void*>(a.offset));
    }
}

// Gives both queues the same fixed state, so that the two benchmarks differ in program, vertex
// layout and draws but not in blending, depth or culling setup.
template <typename Pass>
void setUpPass(Pass& pass, ShaderProgram* program, const RenderInput::VertexElements& elements)
{
    pass.setShaderProgram(program);
    pass.initRenderInput(elements);
    pass.initSamplerState(SamplerState::SamplerDesc());
    pass.initBlendState(BlendState::BlendDesc());
    pass.initDepthStencilState(DepthStencilState::DepthStencilDesc());
    RasterizerState::RasterizerDesc rasterizer;
    // The one setting changed from the default descriptions. Without culling, the winding of the
    // quads cannot decide whether they are drawn.
    rasterizer.cullMode = RasterizerState::CULL_NONE;
    pass.initRasterizerState(rasterizer);
}

void StandardPassVersusRawGL(benchmark::State& state)
{
    BenchWorld* world = benchWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    GLES2Renderer& renderer = *world->renderer;
    constexpr std::uint32_t Renderables = 100;
    constexpr std::uint32_t Quads = 100;
    ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(
        "TessStandardBench", kTexturedVertexText, kTexturedPixelText);
    StandardRenderQueue pass(0);
    setUpPass(pass, program, TessVertexLayouts::textured());
    const auto textures = smallTextures(renderer, 10);
    const std::unique_ptr<GPUBuffer> indices = quadIndices(renderer, Quads);
    // Growing this vector moves only the owning pointers. The buffers stay where they are, so the
    // raw pointers stored in the renderables remain valid.
    std::vector<std::unique_ptr<GPUBuffer>> vertices;
    // Created at full size because the pass is given the address of each element; growing the
    // vector later would move them.
    std::vector<StandardRenderable> renderables(Renderables);
    for (std::uint32_t i = 0; i < Renderables; ++i)
    {
        vertices.push_back(tinyQuads(renderer, Quads, StandardRenderable::VertexStride));
        renderables[i].quadCount = Quads;
        renderables[i].vertexBuffer = vertices.back().get();
        // One index buffer serves every renderable, as each has the same number of quads and its
        // own vertex buffer starting at vertex 0.
        renderables[i].indexBuffer = indices.get();
        // Renderable 0 takes texture 0, renderable 9 texture 9 and renderable 10 texture 0 again.
        // Neighbours in the list never share a texture, so the raw loop binds one for each of its
        // 100 draws.
        renderables[i].texture = textures[i % textures.size()].get();
        pass.addRenderable(&renderables[i]);
    }

    renderer.setInRender(true);
    // The first render links the program; the measured ones find it ready.
    pass.render(0, &Matrix4::IDENTITY);
    // Waits until the GL work of this first render is done, so that none of it runs on into the
    // measurements.
    glFinish();
    // The raw loop reads its locations from the linked program.
    const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    // The offsets follow the vertex layout: 12 bytes of position, 4 of colour, then two floats of
    // texture coordinates. They have to agree with the layout given to the pass, or the two sides
    // would read different data from the same buffers.
    const std::vector<RawAttribute> attributes = {
        {glGetAttribLocation(handle, "inPosition"), 3, GL_FLOAT, GL_FALSE, 0},
        {glGetAttribLocation(handle, "inColor"), 4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
        {glGetAttribLocation(handle, "inTexCoord"), 2, GL_FLOAT, GL_FALSE, 16},
    };
    const GLint matWVP = glGetUniformLocation(handle, "matWVP");

    Bench::timeWarmSideBySide(
        state, [&pass](int) { pass.render(0, &Matrix4::IDENTITY); },
        [&](int) {
            glUseProgram(handle);
            // Uploaded once for the whole loop, since all these renderables are drawn with the
            // same matrix.
            glUniformMatrix4fv(matWVP, 1, GL_FALSE, Matrix4::IDENTITY.m);
            // GL never gives the name 0 to a generated texture, so the first renderable always
            // binds its own.
            GLuint lastTexture = 0;
            for (const StandardRenderable& renderable : renderables)
            {
                const GLuint texture = renderable.texture->getDeviceName();
                if (texture != lastTexture)
                {
                    // The loop neither selects a texture unit nor sets the sampler uniform; it
                    // draws with those as they stand.
                    glBindTexture(GL_TEXTURE_2D, texture);
                    lastTexture = texture;
                }
                glBindBuffer(GL_ARRAY_BUFFER, glName(renderable.vertexBuffer));
                setRawAttributes(attributes, StandardRenderable::VertexStride);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glName(renderable.indexBuffer));
                // Six indices a quad, 600 in each draw. The null pointer means offset 0 in the
                // bound index buffer, not client memory.
                glDrawElements(GL_TRIANGLES, 6 * renderable.quadCount, GL_UNSIGNED_SHORT, nullptr);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        },
        [] { glFinish(); });
    // The renderer is shared through benchWorld, so the flag is put back before the next benchmark
    // uses it.
    renderer.setInRender(false);
}

void SkinnedPassVersusRawGL(benchmark::State& state)
{
    BenchWorld* world = benchWorld();
    // This program is fetched by name rather than built from text here, so benchWorld has to run
    // first: it sets up the folder of shader files. With no world the manager is not touched.
    ShaderProgram* program = world != nullptr ? ShaderProgramManager::current()->getShaderProgram("mcSkined_Solid")
                                              : nullptr;
    // The order matters: bind is called only on a program that exists. Past this test world is
    // known to be set too, because program is null whenever world is.
    if (program == nullptr || !program->bind())
    {
        state.SkipWithError("no EGL display, or the skinned program did not build");
        return;
    }
    GLES2Renderer& renderer = *world->renderer;
    constexpr std::uint32_t Renderables = 200;
    constexpr std::uint32_t Quads = 64;
    constexpr std::int32_t Bones = 32;
    SkinedRenderQueue pass(0);
    setUpPass(pass, program, TessVertexLayouts::skinned());
    TessFrameValues frame;
    // The raw loop uploads its fog from this same object, so both sides send the same values.
    pass.setFrameValues(&frame);
    // A single texture for all 200 renderables, which lets the raw loop bind it once before its
    // draws.
    const auto textures = smallTextures(renderer, 1);
    const std::unique_ptr<GPUBuffer> indices = quadIndices(renderer, Quads);
    std::vector<std::unique_ptr<GPUBuffer>> vertices;
    std::vector<SkinedRenderable> renderables(Renderables);
    // Each renderable its own pose and place, as animated models have.
    std::vector<std::vector<Vector4>> bones(Renderables);
    std::vector<Matrix4> worlds(Renderables);
    for (std::uint32_t i = 0; i < Renderables; ++i)
    {
        vertices.push_back(tinyQuads(renderer, Quads, SkinedRenderable::VertexStride));
        for (std::int32_t b = 0; b < Bones; ++b)
        {
            // Differs by renderable and bone but stays tiny: the largest is 0.0001 * (199 + 31) =
            // 0.023.
            const float shift = 0.0001f * static_cast<float>(i + b);
            // A bone is three rows of four floats with the translation in the fourth column, here
            // a shift along x. The constant last row is left out, so 32 bones make 96 Vector4.
            bones[i].insert(bones[i].end(), {{1, 0, 0, shift}, {0, 1, 0, 0}, {0, 0, 1, 0}});
        }
        worlds[i].makeTranslation(Vector3(0.0f, 0.0f, 0.0001f * static_cast<float>(i)));
        SkinedRenderable& renderable = renderables[i];
        renderable.quadCount = Quads;
        renderable.vertexBuffer = vertices.back().get();
        renderable.indexBuffer = indices.get();
        renderable.texture = textures[0].get();
        // Taken only after all the bones are inserted, because an insert may reallocate the vector
        // and leave an earlier pointer dangling.
        renderable.boneRows = bones[i].data();
        renderable.boneCount = Bones;
        renderable.worldMatrix = &worlds[i];
        pass.addRenderable(&renderable);
    }

    renderer.setInRender(true);
    // The first render links the program; the measured ones find it ready.
    pass.render(0, &Matrix4::IDENTITY);
    glFinish();
    // The raw loop reads its locations from the linked program.
    const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    // The bone index at offset 36 is a single float. It has to be the last one in the vertex,
    // because tinyQuads finds it as the four bytes before the end of the stride and sets it to 0.
    const std::vector<RawAttribute> attributes = {
        {glGetAttribLocation(handle, "inPosition"), 3, GL_FLOAT, GL_FALSE, 0},
        {glGetAttribLocation(handle, "inNormal"), 3, GL_FLOAT, GL_FALSE, 12},
        {glGetAttribLocation(handle, "inColor"), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24},
        {glGetAttribLocation(handle, "inTexCoord"), 2, GL_FLOAT, GL_FALSE, 28},
        {glGetAttribLocation(handle, "inBlendIndices"), 1, GL_FLOAT, GL_FALSE, 36},
    };
    const GLint matWVP = glGetUniformLocation(handle, "matWVP");
    const GLint matWorld = glGetUniformLocation(handle, "matWorld");
    const GLint fog = glGetUniformLocation(handle, "fogParam");
    const GLint boneRows = glGetUniformLocation(handle, "boneMatRows");
    const GLint brightness = glGetUniformLocation(handle, "brightness");

    Bench::timeWarmSideBySide(
        state, [&pass](int) { pass.render(0, &Matrix4::IDENTITY); },
        [&](int) {
            glUseProgram(handle);
            glBindTexture(GL_TEXTURE_2D, textures[0]->getDeviceName());
            for (const SkinedRenderable& renderable : renderables)
            {
                // Multiplying by the identity changes nothing in the result, but it keeps one
                // matrix product for each renderable in the raw loop's cost.
                const Matrix4 wvp = *renderable.worldMatrix * Matrix4::IDENTITY;
                glUniformMatrix4fv(matWVP, 1, GL_FALSE, wvp.m);
                glUniformMatrix4fv(matWorld, 1, GL_FALSE, renderable.worldMatrix->m);
                // Sends three vec4 from one address, so the fog entries must lie next to each
                // other as plain floats.
                glUniform4fv(fog, 3, &frame.fog[0].x);
                // The count is in vec4, three for each bone: 96 for 32 bones, or 384 floats.
                glUniform4fv(boneRows, 3 * renderable.boneCount, &renderable.boneRows[0].x);
                // Reads four floats starting at r, so the colour's components must be contiguous.
                glUniform4fv(brightness, 1, &renderable.color.r);
                glBindBuffer(GL_ARRAY_BUFFER, glName(renderable.vertexBuffer));
                setRawAttributes(attributes, SkinedRenderable::VertexStride);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glName(renderable.indexBuffer));
                glDrawElements(GL_TRIANGLES, 6 * renderable.quadCount, GL_UNSIGNED_SHORT, nullptr);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        },
        [] { glFinish(); });
    renderer.setInRender(false);
}

BENCHMARK(StandardPassVersusRawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinnedPassVersusRawGL)->Unit(benchmark::kMicrosecond);
}
