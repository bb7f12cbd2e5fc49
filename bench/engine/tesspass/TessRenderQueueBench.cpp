// The block queue against the raw GL a hand-written loop makes for the same draws, both in the
// same iteration on a Mesa surfaceless context. The quads are degenerate, so that the call
// overhead is measured, not llvmpipe's fill.
// - 1000 tess renderables of 256 quads over 4 textures through TessRenderQueue::renderQueue,
//   against the same uniform uploads (the queue's once values, then each section origin), the
//   texture binds when the texture changes, the buffer and attribute binds and the draws; target
//   at most 1.15.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/engine/tesspass/WarmSideBySide.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessStateDescs.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/Texture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

// Stands in for the renderer that owns the queue: no water texture, and batch counts are dropped.
// Its frame feeds both sides, as the raw loop reads fog and brightness straight from it, so it has
// to outlive the timing.
class BenchQueueOwner : public TessSectionQueueOwner
{
public:
    const TessSectionFrame& getSectionFrame() const override { return frame; }
    Texture* getWaterNormalTexture() override { return nullptr; }
    void addBatchInfo(std::int32_t, std::int32_t) override {}
    TessSectionFrame frame;
};

// One attribute in the terms glVertexAttribPointer takes. The offset counts bytes from the start
// of a vertex and becomes a pointer only at the call, where GL reads it as an offset into the
// bound array buffer.
struct RawTessAttribute
{
    const char* name;
    GLint components;
    GLenum type;
    std::uintptr_t offset;
};

// Each offset is the sum of the sizes before it: four shorts put inTexCoord at 8, two more put
// inColor1 at 12, and the last four bytes end at 32. A change of the vertex format has to be
// repeated here; the order of the rows is free, since locations are looked up by name.
const RawTessAttribute kTessAttributes[] = {
    {"inPosition", 4, GL_UNSIGNED_SHORT, 0}, {"inTexCoord", 2, GL_UNSIGNED_SHORT, 8},
    {"inColor1", 4, GL_UNSIGNED_SHORT, 12},  {"inColor", 4, GL_UNSIGNED_BYTE, 20},
    {"inTexIndex", 2, GL_UNSIGNED_SHORT, 24}, {"inNormal", 4, GL_UNSIGNED_BYTE, 28},
};

// The cast is unchecked and holds only for buffers made by the GLES2 renderer, which is the one
// this row runs on.
GLuint sectionBufferName(GPUBuffer* buffer) { return static_cast<GLES2GPUBuffer*>(buffer)->getGLHandle(); }

void TessQueueVersusRawGL(benchmark::State& state)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    // Static because the library may call this function several times while it looks for an
    // iteration count; the folder is made once, and before the program is asked for.
    static std::unique_ptr<Bench::EngineShaderFolder> shaders;
    if (renderer != nullptr && !shaders)
        shaders = std::make_unique<Bench::EngineShaderFolder>(PELORIN_ENGINE_SHADERS, "tessqueue-bench");
    // A missing renderer gives a null program, so the one check below covers both failures.
    ShaderProgram* program =
        renderer != nullptr ? ShaderProgramManager::current()->getShaderProgram("Tess_Solid_low") : nullptr;
    if (program == nullptr || !program->bind())
    {
        state.SkipWithError("no EGL display, or the block program did not build");
        return;
    }
    constexpr std::uint32_t Renderables = 1000;
    constexpr std::uint32_t Quads = 256;
    BenchQueueOwner owner;
    TessRenderQueue queue(0);
    queue.setOwner(&owner);
    queue.init(program, 0, false);
    queue.setSamplerState(0, TessStateDescs::sampler(SamplerState::FO_POINT, SamplerState::FO_LINEAR,
                                                     SamplerState::AM_WRAP));
    queue.setRasterizerState(TessStateDescs::cull(RasterizerState::CULL_NONE));
    queue.setVertexDeclaration(TessVertexLayouts::tess(3));

    std::vector<std::unique_ptr<Texture>> textures;
    // Four textures whose bytes are all 0, 60, 120 or 180.
    for (int i = 0; i < 4; ++i)
    {
        Buffer pixel(4);
        std::memset(pixel.getData(), 60 * i, 4);
        textures.emplace_back(renderer->createTexture2D(PF_RGBA8_UNORM, 6, 1, 1, 1, pixel));
        // The bench owns them: the sections' references are never the last.
        textures.back()->addRef();
    }
    std::vector<std::uint16_t> indexData;
    // Two triangles a quad over four corners: quad 1 gives 4, 6, 5, 4, 7, 6. The highest index is
    // 4 * 255 + 3 = 1023, well within 16 bits.
    for (std::uint32_t quad = 0; quad < Quads; ++quad)
        for (const std::uint16_t corner : {0, 2, 1, 0, 3, 2})
            indexData.push_back(static_cast<std::uint16_t>(4 * quad + corner));
    Buffer indexBytes(static_cast<std::uint32_t>(indexData.size() * 2));
    std::memcpy(indexBytes.getData(), indexData.data(), indexData.size() * 2);
    // One index buffer serves all the sections. It is declared before them and so is destroyed
    // after them.
    const std::unique_ptr<GPUBuffer> indices(renderer->createBuffer(GPUBuffer::Index, 4, indexBytes));
    // All-zero vertices put the four corners of a quad on one point, so no triangle has any area.
    const std::vector<std::uint8_t> zeroQuads(std::size_t(Quads) * TessRenderable::QuadBytes, 0);
    std::vector<std::unique_ptr<TessRenderable>> sections;
    for (std::uint32_t i = 0; i < Renderables; ++i)
    {
        // Held by pointer, so the address handed to the queue stays good when the vector grows.
        auto& section = *sections.emplace_back(std::make_unique<TessRenderable>());
        section.setMaxQuads(Quads);
        section.beginPolygon();
        section.addQuads(Quads, zeroQuads.data(), false);
        section.endPolygon();
        section.setIndexBuffer(indices.get());
        // Sections of one texture lie together, as the chunk renderer queues them.
        section.setTexture(textures[i * 4 / Renderables].get(), 0);
        // A different depth for each section, 0 to 0.0999, gives every draw an origin of its own
        // to upload.
        section.setOrigin(Vector3(-1.0f, -1.0f, 0.0001f * static_cast<float>(i)));
        queue.addRenderable(&section);
    }

    // The lookups are done once, ahead of the timing. An attribute the linker dropped comes back
    // as -1 and is skipped in the loop; a uniform at -1 needs no test, since GL ignores uploads to
    // it.
    const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    std::vector<std::pair<GLint, const RawTessAttribute*>> attributes;
    for (const RawTessAttribute& attribute : kTessAttributes)
        attributes.emplace_back(glGetAttribLocation(handle, attribute.name), &attribute);
    const GLint matWVP = glGetUniformLocation(handle, "matWVP");
    const GLint sampler = glGetUniformLocation(handle, "texSampler_texture");
    const GLint fog = glGetUniformLocation(handle, "fogParam");
    const GLint brightness = glGetUniformLocation(handle, "brightnessColor");
    const GLint sectionPos = glGetUniformLocation(handle, "sectionPos");

    // Stays set over the first pass, the warm-up and the timed rounds, and is cleared only after
    // the last of them.
    renderer->setInRender(true);
    queue.renderQueue(&Matrix4::IDENTITY);
    glFinish();
    Bench::timeWarmSideBySide(
        state, [&queue](int) { queue.renderQueue(&Matrix4::IDENTITY); },
        [&](int) {
            glUseProgram(handle);
            glUniformMatrix4fv(matWVP, 1, GL_FALSE, Matrix4::IDENTITY.m);
            glUniform1i(sampler, 0);
            // Reads twelve floats from fog[0].x on, so the fog entries must lie next to each other
            // as three groups of four.
            glUniform4fv(fog, 3, &owner.frame.fog[0].x);
            glUniform4fv(brightness, 1, &owner.frame.brightness.r);
            // GL never hands out 0 as a texture name, so the first section always binds. With 250
            // sections to a texture, a round makes four binds for its 1000 draws.
            GLuint lastTexture = 0;
            for (const auto& section : sections)
            {
                const Vector3& origin = section->getOrigin();
                const float position[4] = {origin.x, origin.y, origin.z, 1.0f};
                glUniform4fv(sectionPos, 1, position);
                const GLuint texture = section->getTexture()->getDeviceName();
                if (texture != lastTexture)
                {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    lastTexture = texture;
                }
                // Must come before the attribute calls: glVertexAttribPointer records the array
                // buffer bound at that moment, which is also why the pointers are set again for
                // each section.
                glBindBuffer(GL_ARRAY_BUFFER, sectionBufferName(section->getBuffer(0)));
                for (const auto& [location, attribute] : attributes)
                {
                    if (location < 0)
                        continue;
                    glEnableVertexAttribArray(static_cast<GLuint>(location));
                    glVertexAttribPointer(static_cast<GLuint>(location), attribute->components, attribute->type,
                                          GL_FALSE, TessRenderable::VertexStride,
                                          reinterpret_cast<const void*>(attribute->offset));
                }
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sectionBufferName(section->getIndexBuffer()));
                // Six indices a quad, 1536 for a full section; the null pointer means offset 0 in
                // the element buffer bound just above.
                glDrawElements(GL_TRIANGLES, 6 * section->getBufferQuads(0), GL_UNSIGNED_SHORT, nullptr);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        },
        [] { glFinish(); });
    renderer->setInRender(false);
    // Done while the textures and the index buffer still exist, as the sections refer to both.
    for (auto& section : sections)
        section->destroy();
}

BENCHMARK(TessQueueVersusRawGL)->Unit(benchmark::kMicrosecond);
}
