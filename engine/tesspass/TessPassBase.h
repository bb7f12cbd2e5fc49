#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/SamplerState.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Camera;
class GPUBuffer;
class Renderer;
class ShaderProgram;
class Texture;
struct Matrix4;
struct TessFrameValues;

// What every tess pass holds and does: one program, its render states and render input, and
// the draw of one renderable's buffers. The owner sets the states up once; the pass owns them.
class TessPassBase : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    TessPassBase(const TessPassBase&) = delete;
    TessPassBase& operator=(const TessPassBase&) = delete;

    void initSamplerState(const SamplerState::SamplerDesc& desc);
    void initBlendState(const BlendState::BlendDesc& desc);
    void initDepthStencilState(const DepthStencilState::DepthStencilDesc& desc);
    void initRasterizerState(const RasterizerState::RasterizerDesc& desc);
    // From the vertex elements and the pass's program, so after setShaderProgram.
    void initRenderInput(const RenderInput::VertexElements& elements);
    // The owner's frame values; the pass reads them at every render. Null for the defaults.
    void setFrameValues(const TessFrameValues* values);
    // Replaces the held state by one the renderer makes from the descriptor.
    static void makeDepthStencilState(DepthStencilState*& held, const DepthStencilState::DepthStencilDesc& desc);
    static void makeBlendState(BlendState*& held, const BlendState::BlendDesc& desc);

    ShaderProgram* getShaderProgram() const { return m_pProgram; }
    RenderInput* getRenderInput() const { return m_pRenderInput; }
    RasterizerState* getRasterizerState() const { return m_pRasterizer; }
    DepthStencilState* getDepthStencilState() const { return m_pDepthStencil; }
    BlendState* getBlendState() const { return m_pBlend; }
    const std::shared_ptr<SamplerState>& getSamplerState() const { return m_pSampler; }

protected:
    TessPassBase() = default;
    ~TessPassBase();

    // Binds the program; false (nothing to draw with) without a renderer or a usable program.
    bool beginPass();
    // Depth-stencil, rasterizer and blend, in that order.
    void applyStates(Renderer& renderer);
    // Binds the texture on the unit with the pass's sampler state.
    void bindTexture(Renderer& renderer, std::int32_t unit, Texture* texture);
    // The same with another sampler; a null one leaves the texture's sampling as it is.
    static void bindTexture(Renderer& renderer, std::int32_t unit, Texture* texture,
                            const std::shared_ptr<SamplerState>& sampler);
    // Binds texture when it is set and differs from last, which then remembers it.
    void bindChangedTexture(Renderer& renderer, std::int32_t unit, Texture* texture, Texture*& last);
    // The texture on unit 0 before the loop, leaving the cache empty; nothing without one.
    void bindFirstTexture(Renderer& renderer, Texture* texture);
    // A renderable of quads under one texture, bound only when it changed; nothing without quads.
    void drawTexturedQuads(Renderer& renderer, Texture* texture, GPUBuffer* vertices, std::uint32_t stride,
                           GPUBuffer* indices, std::uint32_t quads, std::uint8_t wireframe);
    static void unbindTextureUnits(Renderer& renderer, std::int32_t count);
    // 4 vertices a quad; 6 indices as triangles, or 8 as lines in wireframe.
    void drawQuads(Renderer& renderer, GPUBuffer* vertices, std::uint32_t stride, GPUBuffer* indices,
                   std::uint32_t indexSize, std::uint32_t quads, std::uint8_t wireframe);
    // The same through another render input of the pass, for a second vertex layout.
    static void drawQuads(Renderer& renderer, RenderInput& input, GPUBuffer* vertices, std::uint32_t stride,
                          GPUBuffer* indices, std::uint32_t indexSize, std::uint32_t quads, std::uint8_t wireframe);
    // With draw false the buffers are bound and no draw call is made.
    void drawBuffers(Renderer& renderer, GPUBuffer* vertices, std::uint32_t stride, GPUBuffer* indices,
                     std::uint32_t indexSize, std::uint32_t vertexCount, std::uint32_t indexCount,
                     std::uint32_t topology, bool draw = true);
    static void drawBuffersWith(Renderer& renderer, RenderInput& input, GPUBuffer* vertices, std::uint32_t stride,
                                GPUBuffer* indices, std::uint32_t indexSize, std::uint32_t vertexCount,
                                std::uint32_t indexCount, std::uint32_t topology, bool draw);
    // The given matrix, or the camera's view-projection.
    static const Matrix4& viewProjectionOf(const Matrix4* given, const Camera& camera);
    const TessFrameValues& frameValues() const;
    // The program's physical index of a uniform name.
    std::int32_t locate(const char* name) const;
    void setMatrix(std::int32_t location, const Matrix4& value) const;
    void setVector4s(std::int32_t location, const void* values, std::int32_t count) const;
    void setVector3(std::int32_t location, const void* value) const;
    void setSampler(std::int32_t location, std::int32_t unit) const;
    void uploadUniforms() const;

    RenderInput* m_pRenderInput = nullptr;
    ShaderProgram* m_pProgram = nullptr;
    std::shared_ptr<SamplerState> m_pSampler;
    BlendState* m_pBlend = nullptr;
    DepthStencilState* m_pDepthStencil = nullptr;
    RasterizerState* m_pRasterizer = nullptr;
    Texture* m_pLastTexture = nullptr;
    const TessFrameValues* m_pFrameValues = nullptr;
};

// The font and widget passes' two depth-stencil states from one descriptor: depth testing on
// in the first, off in the second.
class DepthStencilStatePair
{
public:
    DepthStencilStatePair() = default;
    ~DepthStencilStatePair();
    DepthStencilStatePair(const DepthStencilStatePair&) = delete;
    DepthStencilStatePair& operator=(const DepthStencilStatePair&) = delete;

    void init(const DepthStencilState::DepthStencilDesc& desc);
    DepthStencilState* select(bool depthTest) const { return depthTest ? m_pDepthOn : m_pDepthOff; }
    DepthStencilState* getDepthOn() const { return m_pDepthOn; }
    DepthStencilState* getDepthOff() const { return m_pDepthOff; }

private:
    DepthStencilState* m_pDepthOn = nullptr;
    DepthStencilState* m_pDepthOff = nullptr;
};
}
