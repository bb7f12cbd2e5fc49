/*
 * Holds one program with its render states and turns a renderable's buffers into a draw call. The
 * init methods replace a held state only while a renderer exists. At draw time beginPass binds the
 * program, the setters and uploadUniforms pass it its values, and the draw helpers all end in
 * drawBuffersWith, which refills a render input for each draw. The render input is made from the
 * program, so the program has to be set first.
 */
#include "engine/tesspass/TessPassBase.h"

#include "engine/math/Matrix4.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessFrameValues.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
// Returned by frameValues() when no values are set, so a pass reads identity matrices and a white
// main light instead of following a null pointer.
const TessFrameValues kDefaultFrameValues{};

template <typename State, typename Desc, typename Create>
void replaceState(State*& held, const Desc& desc, Create create)
{
    // Without a renderer the held state stays as it was. Otherwise the old object is deleted
    // first, so a pointer copied from held before the call dangles and has to be taken again.
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    delete held;
    held = create(*renderer, desc);
}
}

TessPassBase::~TessPassBase()
{
    // The last draw left a renderable's buffers in the render input; the pass does not own them,
    // so they are cleared before the input is deleted.
    if (m_pRenderInput != nullptr)
        m_pRenderInput->clearBuffers();
    delete m_pRenderInput;
    delete m_pBlend;
    delete m_pDepthStencil;
    delete m_pRasterizer;
}

void TessPassBase::initSamplerState(const SamplerState::SamplerDesc& desc)
{
    // The sampler is shared: assigning drops this pass's reference alone, and other holders keep
    // the old one.
    if (Renderer* renderer = Renderer::current())
        m_pSampler = renderer->createSamplerState(desc);
}

void TessPassBase::initBlendState(const BlendState::BlendDesc& desc)
{
    makeBlendState(m_pBlend, desc);
}

void TessPassBase::makeBlendState(BlendState*& held, const BlendState::BlendDesc& desc)
{
    replaceState(held, desc, [](Renderer& r, const auto& d) { return r.createBlendState(d); });
}

void TessPassBase::initDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    makeDepthStencilState(m_pDepthStencil, desc);
}

void TessPassBase::makeDepthStencilState(DepthStencilState*& held, const DepthStencilState::DepthStencilDesc& desc)
{
    replaceState(held, desc, [](Renderer& r, const auto& d) { return r.createDepthStencilState(d); });
}

void TessPassBase::initRasterizerState(const RasterizerState::RasterizerDesc& desc)
{
    replaceState(m_pRasterizer, desc, [](Renderer& r, const auto& d) { return r.createRasterizerState(d); });
}

void TessPassBase::initRenderInput(const RenderInput::VertexElements& elements)
{
    // The program is read at this call, so setting another one later does not rebuild the input.
    replaceState(m_pRenderInput, elements,
                 [this](Renderer& r, const auto& e) { return r.createRenderInput(e, m_pProgram); });
}

void TessPassBase::setFrameValues(const TessFrameValues* values)
{
    // Only the pointer is kept, so the values must stay alive for as long as the pass renders with
    // them.
    m_pFrameValues = values;
}

const TessFrameValues& TessPassBase::frameValues() const
{
    return m_pFrameValues != nullptr ? *m_pFrameValues : kDefaultFrameValues;
}

bool TessPassBase::beginPass()
{
    // The tests run left to right, so bind() is reached only with a program. A missing render
    // input also fails here, because drawQuads and drawBuffers dereference it unchecked.
    return Renderer::current() != nullptr && m_pProgram != nullptr && m_pRenderInput != nullptr && m_pProgram->bind();
}

void TessPassBase::applyStates(Renderer& renderer)
{
    renderer.setDepthStencilState(m_pDepthStencil);
    renderer.setRasterizerState(m_pRasterizer);
    renderer.setBlendState(m_pBlend);
}

void TessPassBase::bindTexture(Renderer& renderer, std::int32_t unit, Texture* texture)
{
    bindTexture(renderer, unit, texture, m_pSampler);
}

void TessPassBase::bindTexture(Renderer& renderer, std::int32_t unit, Texture* texture,
                               const std::shared_ptr<SamplerState>& sampler)
{
    // The texture must not be null here; bindChangedTexture and bindFirstTexture test it before
    // they call.
    renderer.bindTexture(unit, texture->getType(), texture->getDeviceName());
    if (sampler)
        texture->setSamplerState(sampler, unit);
}

void TessPassBase::bindChangedTexture(Renderer& renderer, std::int32_t unit, Texture* texture, Texture*& last)
{
    // A null texture changes neither the binding nor last. For the textures A, A, null, B the unit
    // is bound twice: at the first A and at B.
    if (texture == nullptr || texture == last)
        return;
    bindTexture(renderer, unit, texture);
    last = texture;
}

void TessPassBase::bindFirstTexture(Renderer& renderer, Texture* texture)
{
    if (texture != nullptr)
        bindTexture(renderer, 0, texture);
}

void TessPassBase::drawTexturedQuads(Renderer& renderer, Texture* texture, GPUBuffer* vertices, std::uint32_t stride,
                                     GPUBuffer* indices, std::uint32_t quads, std::uint8_t wireframe)
{
    // Returning before the bind keeps an empty renderable from changing the remembered texture.
    if (quads == 0)
        return;
    bindChangedTexture(renderer, 0, texture, m_pLastTexture);
    drawQuads(renderer, vertices, stride, indices, 2, quads, wireframe);
}

void TessPassBase::unbindTextureUnits(Renderer& renderer, std::int32_t count)
{
    for (std::int32_t unit = 0; unit < count; ++unit)
        renderer.bindTexture(unit, Texture::TT_2D, 0);
}

void TessPassBase::drawQuads(Renderer& renderer, GPUBuffer* vertices, std::uint32_t stride, GPUBuffer* indices,
                             std::uint32_t indexSize, std::uint32_t quads, std::uint8_t wireframe)
{
    drawQuads(renderer, *m_pRenderInput, vertices, stride, indices, indexSize, quads, wireframe);
}

void TessPassBase::drawQuads(Renderer& renderer, RenderInput& input, GPUBuffer* vertices, std::uint32_t stride,
                             GPUBuffer* indices, std::uint32_t indexSize, std::uint32_t quads, std::uint8_t wireframe)
{
    // Any wireframe value but 1 draws triangles. Ten quads take 40 vertices and either 60 triangle
    // indices or 80 line indices, so the index buffer has to be laid out for the mode asked for.
    const bool lines = wireframe == 1;
    drawBuffersWith(renderer, input, vertices, stride, indices, indexSize, 4 * quads, (lines ? 8u : 6u) * quads,
                    lines ? RenderInput::LineList : RenderInput::TriangleList, true);
}

void TessPassBase::drawBuffers(Renderer& renderer, GPUBuffer* vertices, std::uint32_t stride, GPUBuffer* indices,
                               std::uint32_t indexSize, std::uint32_t vertexCount, std::uint32_t indexCount,
                               std::uint32_t topology, bool draw)
{
    drawBuffersWith(renderer, *m_pRenderInput, vertices, stride, indices, indexSize, vertexCount, indexCount, topology,
                    draw);
}

void TessPassBase::drawBuffersWith(Renderer& renderer, RenderInput& input, GPUBuffer* vertices, std::uint32_t stride,
                                   GPUBuffer* indices, std::uint32_t indexSize, std::uint32_t vertexCount,
                                   std::uint32_t indexCount, std::uint32_t topology, bool draw)
{
    // The same input serves draw after draw, so the previous renderable's buffers are cleared
    // before these are set.
    input.clearBuffers();
    input.setBuffers(vertices, stride, indices, indexSize);
    input.vertexCount = vertexCount;
    input.indexCount = indexCount;
    input.topology = topology;
    renderer.render(&input, draw, false);
}

const Matrix4& TessPassBase::viewProjectionOf(const Matrix4* given, const Camera& camera)
{
    return given != nullptr ? *given : camera.getViewProjectionMatrix();
}

std::int32_t TessPassBase::locate(const char* name) const
{
    return m_pProgram != nullptr ? m_pProgram->getUniformLocation(name) : -1;
}

void TessPassBase::setMatrix(std::int32_t location, const Matrix4& value) const
{
    m_pProgram->setUniform(location, value.m, SPT_MAT4, 1);
}

void TessPassBase::setVector4s(std::int32_t location, const void* values, std::int32_t count) const
{
    // The count is in vectors of four floats, not in floats: the three fog entries are passed as
    // 3.
    m_pProgram->setUniform(location, values, SPT_VEC4, count);
}

void TessPassBase::setVector3(std::int32_t location, const void* value) const
{
    m_pProgram->setUniform(location, value, SPT_VEC3, 1);
}

void TessPassBase::setSampler(std::int32_t location, std::int32_t unit) const
{
    m_pProgram->setUniform(location, &unit, SPT_TEXTURE, 1);
}

void TessPassBase::uploadUniforms() const
{
    m_pProgram->bindUniforms();
}

DepthStencilStatePair::~DepthStencilStatePair()
{
    delete m_pDepthOn;
    delete m_pDepthOff;
}

void DepthStencilStatePair::init(const DepthStencilState::DepthStencilDesc& desc)
{
    // The copies differ only in depthEnable, so the other settings are the same whichever state
    // select() returns. The descriptor's own depthEnable has no effect.
    DepthStencilState::DepthStencilDesc on = desc;
    on.depthEnable = true;
    DepthStencilState::DepthStencilDesc off = desc;
    off.depthEnable = false;
    TessPassBase::makeDepthStencilState(m_pDepthOn, on);
    TessPassBase::makeDepthStencilState(m_pDepthOff, off);
}
}
