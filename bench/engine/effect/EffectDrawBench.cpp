// One frame of effects on Mesa's software rasteriser: single-quad small renderables over 20
// textures and 50 renderables of 200 quads, filled by the layer protocol and drawn by
// renderEffects, against a hand-written GL loop that writes the same vertices per texture into
// one buffer and draws each texture once. Target: at most 1.5. The small list holds 1,024
// renderables, so a frame has at most 1,024 small quads (the rest find the list empty). The
// small quads keep the hand-out distance, so each texture's quads form one run.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/math/Matrix4.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// Quads are dealt out by remainder: textures 0 to 3 get 52 small quads and the others 51, while
// textures 0 to 9 get three big renderables and the others two.
constexpr int kTextures = 20;
constexpr std::uint32_t kSmallQuads = 1024;
constexpr std::uint32_t kBigRenderables = 50;
constexpr std::uint32_t kBigQuads = 200;

// Owns the textures; the renderer is only pointed to.
struct EffectWorld
{
    GLES2Renderer* renderer = nullptr;
    std::vector<std::unique_ptr<Texture>> textures;
};

// The lambda runs once and its result is kept, so a failed set-up is not tried again: later calls
// return the same null, which callers must test.
EffectWorld* effectWorld()
{
    static EffectWorld* world = [] {
        // The effects' programs and noise texture come from the media tree, as in a game.
        // Not the world's, which is never destroyed (its GL objects would outlive the context at exit):
        // the scratch folder goes at exit.
        static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "effect-draw-bench");
        GLES2Renderer* renderer = Bench::headlessRenderer(256, 256);
        // The null test comes first, so programs are loaded only when there is a renderer.
        if (renderer == nullptr || !media.loadEnginePrograms())
            return static_cast<EffectWorld*>(nullptr);
        auto* made = new EffectWorld;
        made->renderer = renderer;
        for (int i = 0; i < kTextures; ++i)
        {
            Buffer pixel(4);
            // One RGBA texel with all four bytes equal, from 0 up to 190 for the last texture, so
            // the value fits a byte.
            std::memset(pixel.getData(), 10 * i, 4);
            made->textures.emplace_back(renderer->createTexture2D(PF_RGBA8_UNORM, 6, 1, 1, 1, pixel));
        }
        Singleton<EffectSystemManager>::create()->initRenderer();
        return made;
    }();
    return world;
}

// Quad q of a frame: a tiny quad at the bottom left, white.
void writeQuad(EffectVertexFmt* vertices, std::uint32_t q)
{
    const float corners[4][2] = {{-1.0f, -1.0f}, {-0.99f, -1.0f}, {-1.0f, -0.99f}, {-0.99f, -0.99f}};
    // Corners go bottom left, bottom right, top left, top right, already in clip space because
    // both sides draw with the identity matrix. Depth cycles through 100 steps: q = 250 gives
    // 0.05.
    for (int c = 0; c < 4; ++c)
        vertices[c] = {corners[c][0], corners[c][1], 0.001f * static_cast<float>(q % 100), 0xFFFFFFFFu, 0.0f, 0.0f};
}

// Our side of the comparison. Each renderable is asked for, locked to get its write pointers and
// filled, and one renderEffects call at the end draws them all. It must write the same quads to
// the same textures as ReferenceFrame::draw, or the ratio means nothing.
void fillAndDrawFrame(EffectSystemManager& manager, EffectWorld& world)
{
    for (std::uint32_t q = 0; q < kSmallQuads; ++q)
    {
        EffectRenderable* renderable =
            manager.getRenderable(world.textures[q % kTextures].get(), 0, 0, nullptr, 4, 6, true);
        std::uint16_t first = 0;
        EffectVertexFmt* vertices = nullptr;
        std::uint16_t* indices = nullptr;
        // Either call can come back without room; the quad is then left out and the frame goes on.
        if (renderable == nullptr || !renderable->getLockPtr(4, 6, first, vertices, indices))
            continue;
        writeQuad(vertices, q);
        // Indices count from first, the place of this quad's vertices in the renderable, and not
        // from the pointer just written through.
        writeQuadIndices(indices, first);
    }
    for (std::uint32_t r = 0; r < kBigRenderables; ++r)
    {
        EffectRenderable* renderable = manager.getRenderable(world.textures[r % kTextures].get(), 1, 1, nullptr,
                                                             kBigQuads * 4, kBigQuads * 6, false);
        std::uint16_t first = 0;
        EffectVertexFmt* vertices = nullptr;
        std::uint16_t* indices = nullptr;
        if (renderable == nullptr || !renderable->getLockPtr(kBigQuads * 4, kBigQuads * 6, first, vertices, indices))
            continue;
        for (std::uint32_t q = 0; q < kBigQuads; ++q)
        {
            writeQuad(vertices + q * 4, q);
            // Each quad moves on by four vertices and six indices. With first = 0 the last quad,
            // 199, starts at vertex 796, well inside 16 bits.
            writeQuadIndices(indices + q * 6, static_cast<std::uint16_t>(first + q * 4));
        }
    }
    manager.renderEffects(false, &Matrix4::IDENTITY, false);
}

// The same quads per texture in one CPU array, uploaded into one buffer and drawn per texture.
struct ReferenceFrame
{
    // The benchmark fills in these names and locations, uploads the index buffer and enables the
    // vertex arrays before the first draw, which relies on all of that.
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint position = -1, colour = -1, uv = -1, matWVP = -1;
    std::vector<EffectVertexFmt> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> quadsPerTexture;

    void draw(EffectWorld& world)
    {
        std::fill(quadsPerTexture.begin(), quadsPerTexture.end(), 0u);
        // Built anew for every frame, so gathering the vertices on the CPU counts in the reference
        // time just as filling the renderables counts in ours.
        std::vector<std::vector<EffectVertexFmt>> perTexture(kTextures);
        for (std::uint32_t q = 0; q < kSmallQuads; ++q)
        {
            std::vector<EffectVertexFmt>& list = perTexture[q % kTextures];
            list.resize(list.size() + 4);
            // The address is taken after the resize, since growing the vector may move its
            // storage.
            writeQuad(&list[list.size() - 4], q);
        }
        for (std::uint32_t r = 0; r < kBigRenderables; ++r)
        {
            std::vector<EffectVertexFmt>& list = perTexture[r % kTextures];
            for (std::uint32_t q = 0; q < kBigQuads; ++q)
            {
                list.resize(list.size() + 4);
                writeQuad(&list[list.size() - 4], q);
            }
        }
        // Has to come before the matrix upload, because glUniformMatrix4fv writes to the program
        // in use.
        glUseProgram(program);
        glUniformMatrix4fv(matWVP, 1, GL_FALSE, Matrix4::IDENTITY.m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        for (int t = 0; t < kTextures; ++t)
        {
            const std::vector<EffectVertexFmt>& list = perTexture[static_cast<std::size_t>(t)];
            // 16-bit indices reach 65,536 vertices. The fullest texture here has 52 + 3 * 200 =
            // 652 quads, or 2,608 vertices, so none is left out at the present counts.
            if (list.size() > 65536)
                continue;
            // Gives the buffer fresh storage for each texture, so one buffer serves all the draws
            // without overwriting vertices an earlier draw still needs.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(EffectVertexFmt)), list.data(),
                         GL_DYNAMIC_DRAW);
            // The stride of 24 is the vertex layout: 12 bytes of position, 4 of colour at offset
            // 12 and 8 of texture coordinates at offset 16. A change to EffectVertexFmt must be
            // followed in these three calls.
            glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            glVertexAttribPointer(static_cast<GLuint>(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                                  reinterpret_cast<const void*>(12));
            glVertexAttribPointer(static_cast<GLuint>(uv), 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(16));
            glBindTexture(GL_TEXTURE_2D, world.textures[static_cast<std::size_t>(t)]->getDeviceName());
            // Six indices for every four vertices: 2,608 vertices make 3,912 indices, taken from
            // the start of the shared index buffer.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

void EffectFrameVersusRawGL(benchmark::State& state)
{
    // Called before the program lookup because it is what loads the engine's programs.
    EffectWorld* world = effectWorld();
    ShaderProgram* effect = ShaderProgramManager::current()->findShaderProgram("Effect");
    if (world == nullptr || effect == nullptr || !effect->bind())
    {
        state.SkipWithError("no surfaceless EGL context or no \"Effect\" program");
        return;
    }
    EffectSystemManager& manager = *EffectSystemManager::Instance();
    ReferenceFrame reference;
    // The raw loop draws with the very program the engine uses, so shader cost is equal on both
    // sides and the difference lies in how quads are gathered and submitted.
    reference.program = static_cast<GLES2ShaderProgram*>(effect)->getGLHandle();
    reference.position = glGetAttribLocation(reference.program, "inPosition");
    reference.colour = glGetAttribLocation(reference.program, "inColor");
    reference.uv = glGetAttribLocation(reference.program, "inTexCoord");
    reference.matWVP = glGetUniformLocation(reference.program, "matWVP");
    reference.quadsPerTexture.resize(kTextures);
    glGenBuffers(1, &reference.vertexBuffer);
    glGenBuffers(1, &reference.indexBuffer);
    // Indices for every quad that 16 bits can address, 16,384 quads and 98,304 indices, uploaded
    // once. The last quad starts at vertex 65,532, so its fourth vertex is 65,535, the highest
    // possible.
    std::vector<std::uint16_t> indices(65536 / 4 * 6);
    for (std::uint32_t q = 0; q < 65536 / 4; ++q)
        writeQuadIndices(&indices[q * 6], static_cast<std::uint16_t>(q * 4));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reference.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    for (GLint location : {reference.position, reference.colour, reference.uv})
        if (location >= 0)
            glEnableVertexAttribArray(static_cast<GLuint>(location));

    world->renderer->setInRender(true);
    // One untimed frame of each side, finished before timing starts, keeps first-use costs out of
    // the measurement.
    fillAndDrawFrame(manager, *world);
    reference.draw(*world);
    glFinish();
    // GL calls may return before their drawing is done, so glFinish is handed over as the settling
    // step that waits for it.
    Bench::timeSideBySide(
        state, 1, [&](int) { fillAndDrawFrame(manager, *world); }, [&](int) { reference.draw(*world); },
        [] { glFinish(); });
    world->renderer->setInRender(false);
    glDeleteBuffers(1, &reference.vertexBuffer);
    glDeleteBuffers(1, &reference.indexBuffer);
}

BENCHMARK(EffectFrameVersusRawGL)->Unit(benchmark::kMicrosecond);
}
