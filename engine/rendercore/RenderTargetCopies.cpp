/*
 * Copies one render target into another by drawing a quad with a copy material, in a plain, a
 * depth-sampling and a filtered form. Each copy finds its source, checks that its quad and program
 * can draw, begins the destination, binds the source's textures and hands over to drawQuad, which
 * draws and ends the destination. The set-up functions, run through createScreenAlignedQuad_ext,
 * give the materials the sampler units and states that the copies count on later. The blit quad
 * serves both the plain and the depth copy, so its shader program is set anew for each draw.
 */
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Each element equals its index, so the address of element n points at the number n. Static
// storage keeps the pointers that addSampler passes valid after it returns.
const std::int32_t kSamplerUnits[3] = {0, 1, 2};

// Linear filtering smooths a copy between targets of different sizes, and clamping keeps the
// filter from pulling in texels from the opposite edge at the border. No mip level is consulted.
SamplerState::SamplerDesc copySamplerDesc()
{
    SamplerState::SamplerDesc desc;
    desc.minFilter = SamplerState::FO_LINEAR;
    desc.magFilter = SamplerState::FO_LINEAR;
    desc.mipFilter = SamplerState::FO_NONE;
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    return desc;
}

// Depth testing and writing are both off, so the quad covers its pixels whatever depth the
// destination holds, and leaves that depth as it was.
void setCopyStates(Material& material, bool blend, BlendState::BlendFactor destinationFactor)
{
    BlendState::BlendDesc blendDesc;
    blendDesc.blendEnable = blend;
    blendDesc.srcBlend = BlendState::BF_SRC_ALPHA;
    blendDesc.dstBlend = destinationFactor;
    material.setBlendState(blendDesc);
    DepthStencilState::DepthStencilDesc depthDesc;
    depthDesc.depthEnable = false;
    depthDesc.writeDepth = false;
    material.setDepthState(depthDesc);
}

// The unit indexes kSamplerUnits, so it must be 0, 1 or 2.
void addSampler(Material& material, const char* name, std::int32_t unit)
{
    material.addShaderParam(name, SPT_TEXTURE, &kSamplerUnits[unit], 1, sizeof(std::int32_t));
}

// The source's colour attachments on units 0..n-1; n, the first unit after them.
std::uint32_t setColourTextures(Material& material, const RenderTarget& from)
{
    // The count doubles as the next free unit: a three-colour source fills units 0, 1 and 2 and
    // answers 3. Callers place their extra textures from there.
    const std::uint32_t count = from.getColourCount();
    for (std::uint32_t i = 0; i < count; ++i)
        material.setTexture(static_cast<std::int32_t>(i), from.getColourTexture(i));
    return count;
}

// The copy's checks on the two ids; the source, or null when nothing can be copied.
RenderTarget* findCopySource(const RenderTargetManager& targets, std::uint32_t source, std::uint32_t destination)
{
    // Only this refusal is logged here; the other ways to get null are silent, so a caller sees
    // just a false result.
    if (source == RTI_DefaultBackBuffer)
    {
        ZEPH_LOG_ERROR("Could not support copy from default back buffer!");
        return nullptr;
    }
    if (source == RTI_None || destination == RTI_None)
        return nullptr;
    // The destination has only to be registered. The default back buffer is refused as a source
    // but accepted as a destination.
    RenderTarget* from = targets.findRenderTarget(source);
    if (from == nullptr || targets.findRenderTarget(destination) == nullptr)
        return nullptr;
    return from;
}

// Gives all the copies the same clear values: opaque black, depth 1 (the far end of the range) and
// stencil 0. The caller's flags are passed on to choose among them.
void beginCopyDestination(RenderTargetManager& targets, std::uint32_t destination, bool clearColour, bool clearDepth,
                          bool clearStencil)
{
    targets.beginRenderTarget(destination, clearColour, Color(0.0f, 0.0f, 0.0f, 1.0f), clearDepth, 1.0f, clearStencil,
                              0);
}

// The copy materials are made before any program exists; they find theirs at first use.
bool ensureProgram(Material& material, const char* programName)
{
    // Once a program is set this answers at once, so the lookup by name is repeated only until it
    // first succeeds.
    if (material.getShaderProgram() != nullptr)
        return true;
    ShaderProgramManager* programs = ShaderProgramManager::current();
    // A program that is not there yet is no error at this point. The set-up functions drop the
    // false and canDrawCopy tries again at each copy, logging if it still fails.
    if (programs == nullptr || programs->findShaderProgram(programName) == nullptr)
        return false;
    return material.setShaderProgram(programName);
}

// Whether the copy's quad can draw with its program, checked before the destination begins:
// beginning binds and clears it, and ending does not bind back what was bound before.
bool canDrawCopy(const ScreenQuad& quad, Material& material, const char* programName)
{
    // drawQuad uses the quad's input and the current renderer without a check of its own, so each
    // copy must pass through here first.
    if (Renderer::current() == nullptr || !quad.input)
    {
        ZEPH_LOG_ERROR("RenderTargetManager: no renderer or quad for the copy with %s", programName);
        return false;
    }
    if (!ensureProgram(material, programName))
    {
        ZEPH_LOG_ERROR("RenderTargetManager: no shader program %s for the copy", programName);
        return false;
    }
    return true;
}

}

// Needs m_pBlitMaterial to exist, which initialize sees to before it builds the quads.
void RenderTargetManager::setUpBlitMaterial()
{
    Material& material = *m_pBlitMaterial;
    ensureProgram(material, "UpdateRenderTarget");
    addSampler(material, "texSampler", 0);
    // Blending is off, so the copy overwrites the destination and the factor given here has no
    // effect.
    setCopyStates(material, false, BlendState::BF_INV_DST_ALPHA);
    material.setSamplerState(0, copySamplerDesc());
}

void RenderTargetManager::setUpFilterMaterial()
{
    Material& material = *m_pFilterMaterial;
    ensureProgram(material, "FilterAdditional");
    addSampler(material, "sceneColorSampler", 0);
    // Unit 1 is also where loadFilterTexture puts the filter texture, and the first unit free
    // after a one-colour source.
    addSampler(material, "FilterAdditionalSampler", 1);
}

void RenderTargetManager::setUpDepthMaterial()
{
    Material& material = *m_pDepthMaterial;
    ensureProgram(material, "UpdateRenderTargetWithDepth");
    addSampler(material, "texSampler", 0);
    addSampler(material, "depthSampler", 1);
    addSampler(material, "currDepthSampler", 2);
    // Ordinary alpha blending: a source pixel with alpha 0.25 adds a quarter of its colour and the
    // destination keeps three quarters.
    setCopyStates(material, true, BlendState::BF_INV_SRC_ALPHA);
    // Unit 0's sampler state is the one updateRenderTargetWithDepth later fetches and sets on both
    // depth textures.
    for (std::int32_t unit = 0; unit < 3; ++unit)
        material.setSamplerState(unit, copySamplerDesc());
}

// Unlike the other copy materials, this one is made here and not in initialize. The reference
// added is given back in destroyAll.
void RenderTargetManager::setUpUpSampleMaterial()
{
    m_pUpSampleMaterial = new Material("MaterialUpSample");
    m_pUpSampleMaterial->addRef();
    Material& material = *m_pUpSampleMaterial;
    ensureProgram(material, "UpdateRenderTargetWithUpSample");
    addSampler(material, "texSampler", 0);
    addSampler(material, "depthSampler", 1);
    const float texelSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float farClip = 0.0f;
    material.addShaderParam("texelSize", SPT_VEC4, texelSize, 1, sizeof(texelSize));
    material.addShaderParam("farClip", SPT_FLOAT, &farClip, 1, sizeof(farClip));
    BlendState::BlendDesc blendDesc;
    blendDesc.blendEnable = true;
    blendDesc.srcBlend = BlendState::BF_SRC_ALPHA;
    blendDesc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    material.setBlendState(blendDesc);
}

// Each quad is built with its material, so that material is set up first. A false answer makes
// initialize fail.
bool RenderTargetManager::createScreenAlignedQuad_ext()
{
    setUpBlitMaterial();
    if (!m_blitQuad.build(m_quadVertexElements, m_pBlitMaterial))
        return false;
    if (m_switches.filterAdditional && m_pFilterMaterial != nullptr)
    {
        setUpFilterMaterial();
        if (!m_filterQuad.build(m_quadVertexElements, m_pFilterMaterial))
            return false;
    }
    // No quad is built for the depth copy, which draws with the blit quad and this material's
    // program.
    if (m_pDepthMaterial != nullptr)
        setUpDepthMaterial();
    setUpUpSampleMaterial();
    return true;
}

// Expects the destination to have been begun by the caller, and ends it on both paths. The answer
// is whether the material could be activated, so it is also true when the device's own copy
// replaced the quad.
bool RenderTargetManager::drawQuad(ScreenQuad& quad, Material* material, std::uint32_t destination,
                                   const RenderTarget* plainSource, DepthStencilView* sampledDepth)
{
    // The blit quad is shared by two materials, so the program left from the previous copy may be
    // the wrong one.
    quad.input->referenceShaderProgram = material->getShaderProgram();
    const bool drawn = material->active();
    // With a plain source the device's unscaled copy is tried first, and the quad is drawn only if
    // that declines. A null plain source goes straight to the quad.
    if (drawn && (plainSource == nullptr || !doCopyColourUnscaled(*plainSource, destination)))
    {
        // GL leaves a draw undefined that samples a texture attached to the frame buffer it draws
        // into, whether or not it writes there: the depth is detached for the draw alone.
        if (sampledDepth != nullptr)
            sampledDepth->onDetached();
        Renderer::current()->render(quad.input.get(), true, false);
        if (sampledDepth != nullptr)
            sampledDepth->onAttached();
    }
    endRenderTarget(destination);
    return drawn;
}

bool RenderTargetManager::updateRenderTarget(std::uint32_t source, std::uint32_t destination, bool clearColour,
                                             bool clearDepth, bool clearStencil)
{
    RenderTarget* from = findCopySource(*this, source, destination);
    if (from == nullptr)
        return false;
    // Stays false when the quad cannot draw, yet control goes on to the release step below; only a
    // missing source returns early.
    bool drawn = false;
    if (canDrawCopy(m_blitQuad, *m_pBlitMaterial, "UpdateRenderTarget"))
    {
        beginCopyDestination(*this, destination, clearColour, clearDepth, clearStencil);
        // Unlike setColourTextures: each texture takes its unit's blit sampler, and empty slots keep theirs.
        for (std::uint32_t i = 0; i < from->getColourCount(); ++i)
        {
            Texture* texture = from->getColourTexture(i);
            if (texture == nullptr)
                continue;
            texture->setSamplerState(m_pBlitMaterial->getSamplerState(static_cast<std::int32_t>(i)),
                                     static_cast<std::int32_t>(i));
            m_pBlitMaterial->setTexture(static_cast<std::int32_t>(i), texture);
        }
        drawn = drawQuad(m_blitQuad, m_pBlitMaterial, destination, from);
    }
    // Any copy that found its source answers the one-shot release, drawn or not.
    if (m_switches.releaseUpSampleTexture && m_pUpSampleMaterial != nullptr)
    {
        // Unit 1 is the one setUpUpSampleMaterial gives to depthSampler. Clearing the request
        // afterwards makes later copies skip this block until it is raised again.
        m_pUpSampleMaterial->clearTexture(1);
        m_switches.releaseUpSampleTextureDone = true;
        m_switches.releaseUpSampleTexture = false;
    }
    return drawn;
}

bool RenderTargetManager::updateRenderTargetWithDepth(std::uint32_t source, std::uint32_t destination,
                                                      bool clearColour, bool clearDepth, bool clearStencil)
{
    // The material exists only if the depthCopy switch was on when initialize ran.
    if (m_pDepthMaterial == nullptr)
        return false;
    // Everything the copy needs is checked before the destination begins.
    RenderTarget* from = findCopySource(*this, source, destination);
    if (from == nullptr)
        return false;
    Texture* sourceDepth = from->getDepthTexture();
    // These lookups can be dereferenced because findCopySource has already found the destination.
    DepthStencilView* destinationView = findRenderTarget(destination)->getDepthStencilView();
    Texture* destinationDepth = findRenderTarget(destination)->getDepthTexture();
    const std::shared_ptr<SamplerState>& sampler = m_pDepthMaterial->getSamplerState(0);
    if (sourceDepth == nullptr || destinationDepth == nullptr || !sampler)
    {
        ZEPH_LOG_ERROR("RenderTargetManager: the depth copy from %u to %u has no depth texture or sampler",
                       static_cast<unsigned>(source), static_cast<unsigned>(destination));
        return false;
    }
    if (!canDrawCopy(m_blitQuad, *m_pDepthMaterial, "UpdateRenderTargetWithDepth"))
        return false;
    beginCopyDestination(*this, destination, clearColour, clearDepth, clearStencil);
    // With a one-colour source the count is 1, so the source depth lands on unit 1 and the
    // destination depth on unit 2, the units given to depthSampler and currDepthSampler.
    const std::uint32_t count = setColourTextures(*m_pDepthMaterial, *from);
    sourceDepth->setSamplerState(sampler, static_cast<std::int32_t>(count));
    destinationDepth->setSamplerState(sampler, static_cast<std::int32_t>(count + 1));
    m_pDepthMaterial->setTexture(static_cast<std::int32_t>(count), sourceDepth);
    m_pDepthMaterial->setTexture(static_cast<std::int32_t>(count + 1), destinationDepth);
    // The destination's own depth is sampled, so its view is passed to be detached during the
    // draw. The null plain source rules out the device's colour copy, which takes no account of
    // depth.
    return drawQuad(m_blitQuad, m_pDepthMaterial, destination, nullptr, destinationView);
}

bool RenderTargetManager::updateRenderTargetWithFilter(std::uint32_t source, std::uint32_t destination,
                                                       bool clearColour, bool clearDepth, bool clearStencil)
{
    if (m_pFilterMaterial == nullptr)
        return false;
    RenderTarget* from = findCopySource(*this, source, destination);
    if (from == nullptr || !canDrawCopy(m_filterQuad, *m_pFilterMaterial, "FilterAdditional"))
        return false;
    beginCopyDestination(*this, destination, clearColour, clearDepth, clearStencil);
    const std::uint32_t count = setColourTextures(*m_pFilterMaterial, *from);
    // After a one-colour source this is unit 1, FilterAdditionalSampler's unit. It is bound afresh
    // for each copy.
    m_pFilterMaterial->setTexture(static_cast<std::int32_t>(count), m_pFilterTexture);
    return drawQuad(m_filterQuad, m_pFilterMaterial, destination);
}
}
