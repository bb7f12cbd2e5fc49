/*
 * Implements the part of the renderer that does not depend on the back end: filtering of repeated
 * states, sharing of sampler states, the order of a frame's work, and screen projection. A state
 * setter compares the incoming descriptor with a remembered copy, applies the state if they
 * differ, then updates the copy. rememberDefaultsAsApplied refreshes those copies when the
 * defaults were applied another way. The texture-unit arrays are only read and zeroed here.
 */
#include "engine/render/Renderer.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/render/Viewport.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ZEPH
{
namespace
{
// Byte for byte: the descriptors hold no padding (each asserts it), so two built apart with the
// same values compare equal here. Only a float's -0.0 beside 0.0 is equal in other bytes, and it
// costs no more than the state's field-by-field comparison in active().
template <typename Desc>
bool appliedLast(const std::unique_ptr<Desc>& last, const Desc& desc)
{
    static_assert(std::is_trivially_copyable_v<Desc>);
    // With nothing remembered yet the answer is false, so the first state of a kind is applied.
    return last && std::memcmp(last.get(), &desc, sizeof(Desc)) == 0;
}

template <typename Desc>
void rememberApplied(std::unique_ptr<Desc>& last, const Desc& desc)
{
    static_assert(std::is_trivially_copyable_v<Desc>);
    // Allocated on first use and then overwritten in place, so a pointer from the getLast...Desc
    // getters keeps following the latest descriptor.
    if (!last)
        last = std::make_unique<Desc>();
    std::memcpy(last.get(), &desc, sizeof(Desc));
}
}

Renderer::Renderer() { s_pCurrent = this; }

Renderer::~Renderer()
{
    deleteDefaults();
    // If another renderer was constructed since, s_pCurrent names that one and must stay.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

std::shared_ptr<SamplerState> Renderer::createSamplerState(const SamplerState::SamplerDesc& desc)
{
    if (std::shared_ptr<SamplerState> shared = m_sharedSamplerStates.find(desc))
        return shared;
    std::shared_ptr<SamplerState> made = makeSamplerState(desc);
    m_sharedSamplerStates.add(made);
    return made;
}

// Nulling each pointer after its delete makes a repeated call harmless, as when a back end calls
// this before the destructor does.
void Renderer::deleteDefaults()
{
    delete m_pDefaultViewport;
    m_pDefaultViewport = nullptr;
    delete m_pDefaultRasterizerState;
    m_pDefaultRasterizerState = nullptr;
    delete m_pDefaultDepthStencilState;
    m_pDefaultDepthStencilState = nullptr;
    delete m_pDefaultBlendState;
    m_pDefaultBlendState = nullptr;
}

void Renderer::setRasterizerState(RasterizerState* state)
{
    if (state == nullptr)
        return;
    const RasterizerState::RasterizerDesc& desc = state->getDesc();
    if (appliedLast(m_pLastRasterizerDesc, desc))
        return;
    // Must run before the copy is updated: the states compare themselves with the last descriptor,
    // and would find no difference if it already held the new one.
    state->active();
    rememberApplied(m_pLastRasterizerDesc, desc);
}

void Renderer::setDepthStencilState(DepthStencilState* state)
{
    if (state == nullptr)
        return;
    const DepthStencilState::DepthStencilDesc& desc = state->getDesc();
    if (appliedLast(m_pLastDepthStencilDesc, desc))
    {
        // Unlike the other two kinds, an equal descriptor does not end the matter: activeAgain()
        // still gets to send what may have changed outside the descriptor.
        state->activeAgain();
        return;
    }
    state->active();
    rememberApplied(m_pLastDepthStencilDesc, desc);
}

void Renderer::setBlendState(BlendState* state)
{
    if (state == nullptr)
        return;
    const BlendState::BlendDesc& desc = state->getDesc();
    if (appliedLast(m_pLastBlendDesc, desc))
        return;
    state->active();
    rememberApplied(m_pLastBlendDesc, desc);
}

std::uint32_t Renderer::getCachedTextureName(std::int32_t unit) const
{
    return unit >= 0 && unit < TextureUnitCount ? m_textureUnitNames[unit] : 0;
}

std::uint32_t Renderer::getCachedTextureTarget(std::int32_t unit) const
{
    return unit >= 0 && unit < TextureUnitCount ? m_textureUnitTargets[unit] : 0;
}

void Renderer::forgetTextureUnits()
{
    for (std::int32_t unit = 0; unit < TextureUnitCount; ++unit)
        m_textureUnitNames[unit] = m_textureUnitTargets[unit] = 0;
}

void Renderer::rememberDefaultsAsApplied()
{
    // A default that does not exist leaves the remembered descriptor of its kind as it was.
    if (m_pDefaultRasterizerState != nullptr)
        rememberApplied(m_pLastRasterizerDesc, m_pDefaultRasterizerState->getDesc());
    if (m_pDefaultDepthStencilState != nullptr)
        rememberApplied(m_pLastDepthStencilDesc, m_pDefaultDepthStencilState->getDesc());
    if (m_pDefaultBlendState != nullptr)
        rememberApplied(m_pLastBlendDesc, m_pDefaultBlendState->getDesc());
}

void Renderer::logFactoryFailure(const char* factory, const Exception& exception)
{
    ZEPH_LOG_ERROR("%s: %s", factory, exception.getMessage().c_str());
}

bool Renderer::renderScene()
{
    ZEPH_PROFILE_NAMED("ZEPH::Renderer::renderScene");
    if (m_frameStartHook)
        m_frameStartHook();
    // Comes before the stages so that their first bind of a texture on a unit reaches the device,
    // even if the cache held that texture from the last frame.
    forgetTextureUnits();
    releasePendingRenderTargets();
    if (m_renderStagesHook)
        m_renderStagesHook();
    // Comes after the stages, so that buffers released while they ran outlast the draws that use
    // them.
    GPUBuffer::flushDelayRelease();
    return true;
}

void Renderer::delayHandleTick()
{
    ZEPH_PROFILE_NAMED("ZEPH::Renderer::delayHandleTick");
    if (ShaderProgramManager* programs = ShaderProgramManager::current())
        programs->handleDelayShaderQueue();
}

void Renderer::projectToScreen(Vector3& out, const Vector3& p, const Matrix4& matrix, const Viewport* viewport) const
{
    if (viewport == nullptr)
        viewport = m_pDefaultViewport;
    if (viewport == nullptr || viewport->getWidth() == 0 || viewport->getHeight() == 0)
        return;
    const float* m = matrix.m;
    // The matrix is column-major and multiplies column vectors, so m[3], m[7], m[11] and m[15]
    // form the row that gives w.
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    const float f = 1.0f / w;
    const float width = static_cast<float>(viewport->getWidth());
    const float height = static_cast<float>(viewport->getHeight());
    // Maps -1..1 onto the viewport, with y flipped because screen y runs down from the top. In an
    // 800 x 600 viewport at 0, 0, a divided x and y of 0.5 land at x = 800 * 1.5 * 0.5 = 600 and y
    // = 600 * 0.5 * 0.5 = 150.
    out.x = static_cast<float>(viewport->getLeft()) + width * ((p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) * f + 1.0f) * 0.5f;
    out.y = static_cast<float>(viewport->getTop()) + height * (1.0f - (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) * f) * 0.5f;
    out.z = ((p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) * f + 1.0f) * 0.5f;
}

void Renderer::unprojectFromScreen(Vector3& out, const Vector3& s, const Matrix4& matrix, const Viewport* viewport) const
{
    if (viewport == nullptr)
        viewport = m_pDefaultViewport;
    if (viewport == nullptr || viewport->getWidth() == 0 || viewport->getHeight() == 0)
        return;
    Matrix4 inverse = matrix;
    inverse.inverse();
    // Undoes the x and y mapping of projectToScreen: in an 800 x 600 viewport at 0, 0, the point
    // 600, 150 gives 0.5 and 0.5.
    const float nx = (s.x - static_cast<float>(viewport->getLeft())) / static_cast<float>(viewport->getWidth()) * 2.0f - 1.0f;
    const float ny = 1.0f - (s.y - static_cast<float>(viewport->getTop())) / static_cast<float>(viewport->getHeight()) * 2.0f;
    const Vector4 clip = inverse.transform(Vector4(nx, ny, s.z, 1.0f));
    // The inverse of a perspective matrix generally leaves w other than 1, so the division is
    // needed to get a point.
    out = Vector3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
}

Texture* Renderer::createTextureFromImage(const Image* image, std::uint32_t usage)
{
    if (image == nullptr || image->getHeight() <= 1 || image->getDepth() > 1 || image->getNumFaces() > 1)
        return nullptr;
    PixelFormat format = image->getFormat();
    if (format == PF_BGR8_UNORM)
        format = PF_RGB8_UNORM;
    else if (format == PF_BGRA8_UNORM)
        format = PF_RGBA8_UNORM;
    const std::uint32_t mipmaps = image->getNumMipmaps() > 1 ? image->getNumMipmaps() : 1;
    std::uint64_t size = 0;
    // Sums a mip chain stored back to back, with no side dropping below 1. An 8 x 2 image with 4
    // levels has 16 + 4 + 2 + 1 = 23 pixels, or 92 bytes at 4 bytes each.
    for (std::uint32_t level = 0; level < mipmaps; ++level)
        size += PixelUtil::getMemorySize(std::max<std::uint32_t>(image->getWidth() >> level, 1),
                                         std::max<std::uint32_t>(image->getHeight() >> level, 1), 1,
                                         image->getFormat());
    Buffer data;
    data.wrap(static_cast<std::uint32_t>(size), image->getData());
    return createTexture2D(format, usage, image->getWidth(), image->getHeight(), mipmaps, data);
}
}
