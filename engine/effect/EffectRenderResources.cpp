// The effect draw's GPU objects: initRenderer makes them once with their exact settings,
// unInitRenderer releases them but the samplers, the distortion material and the noise texture.
#include "engine/effect/EffectRenderResources.h"

#include "engine/effect/EffectManualRender.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
constexpr std::uint16_t kSemanticPosition = 0;
constexpr std::uint16_t kSemanticColour = 2;
constexpr std::uint16_t kSemanticTexCoord = 4;
constexpr std::uint16_t kSemanticTexCoord1 = 5;
constexpr std::uint32_t kNoiseTextureUsage = 36;
constexpr std::uint32_t kNormalRenderables = 96;
// Both quad tiers hold the same total: 96 renderables of 512 quads and 1024 of 48 quads each come
// to 49,152 quads.
constexpr std::uint32_t kNormalQuads = 512;
constexpr std::uint32_t kSmallRenderables = 1024;
constexpr std::uint32_t kSmallPoolQuads = 48;
constexpr std::uint32_t kLocalScaleRenderables = 24;
// 2048 vertices and 3072 indices are room for 512 quads at 4 vertices and 6 indices apiece, as in
// a normal pool.
constexpr std::uint32_t kLocalScaleVertices = 2048;
constexpr std::uint32_t kLocalScaleIndices = 3072;

// A missing program gives -1, the value ProgramLocations starts with, so callers test one value
// for both cases.
std::int32_t locationOf(ShaderProgram* program, const char* name)
{
    return program != nullptr ? program->getUniformLocation(name) : -1;
}

EffectRenderResources::ProgramLocations lookUpLocations(const char* programName, bool sky)
{
    // A program that is not found is no error here: its locations stay -1 and set-up goes on.
    ShaderProgram* program = EffectRenderResources::findProgram(programName);
    EffectRenderResources::ProgramLocations locations;
    locations.matWVP = locationOf(program, "matWVP");
    locations.texSampler = locationOf(program, "texSampler");
    // Only the sky programs are asked for densityAndOffset; for the others it keeps its -1.
    if (sky)
        locations.densityAndOffset = locationOf(program, "densityAndOffset");
    return locations;
}

RenderQueue* findQueue(const char* name)
{
    // The scene manager is asked at each call and may be absent, during set-up as well as at
    // release.
    SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getRenderQueue(name) : nullptr;
}
}

ShaderProgram* EffectRenderResources::findProgram(const char* name)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    return programs != nullptr ? programs->getShaderProgram(name) : nullptr;
}

SamplerState::SamplerDesc EffectRenderResources::skySamplerDesc()
{
    // Starts from the effect sampler, so a change to its filters reaches the sky too. Only U and V
    // are mirrored; W keeps the wrap mode.
    SamplerState::SamplerDesc desc = effectSamplerDesc();
    desc.addrUMode = SamplerState::AM_MIRROR;
    desc.addrVMode = SamplerState::AM_MIRROR;
    return desc;
}

SamplerState::SamplerDesc EffectRenderResources::effectSamplerDesc()
{
    // Fields not set below keep the values of engineDesc.
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.minFilter = SamplerState::FO_LINEAR;
    desc.magFilter = SamplerState::FO_LINEAR;
    desc.mipFilter = SamplerState::FO_NONE;
    desc.addrUMode = SamplerState::AM_WRAP;
    desc.addrVMode = SamplerState::AM_WRAP;
    desc.addrWMode = SamplerState::AM_WRAP;
    desc.cmpFunc = RenderState::CF_NEVER;
    desc.mipLODBias = 0.0f;
    return desc;
}

BlendState::BlendDesc EffectRenderResources::alphaBlendDesc(bool ui)
{
    // Colour becomes source * alpha + target * (1 - alpha): 0.8 at alpha 0.25 over 0.4 gives 0.2 +
    // 0.3 = 0.5. The alpha channel uses the same factors, so 0.25 over 1.0 stores 0.0625 + 0.75 =
    // 0.8125.
    BlendState::BlendDesc desc;
    desc.blendEnable = true;
    desc.srcBlend = BlendState::BF_SRC_ALPHA;
    desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    desc.blendOP = BlendState::BOP_ADD;
    desc.srcAlphaBlend = BlendState::BF_SRC_ALPHA;
    desc.dstAlphaBlend = BlendState::BF_INV_SRC_ALPHA;
    desc.alphaBlendOP = BlendState::BOP_ADD;
    desc.colorWriteMask = BlendState::CMASK_ALL;
    desc.alphaToCoverageEnable = false;
    // The one field in which the UI variant of this description differs.
    desc.independBlendEnable = ui;
    desc.blendFactor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    return desc;
}

BlendState::BlendDesc EffectRenderResources::additiveBlendDesc(bool ui)
{
    // Adds the alpha-weighted source to the untouched target: 0.8 at alpha 0.25 over 0.4 gives 0.2
    // + 0.4 = 0.6. Everything not overridden, the UI flag included, comes from the alpha
    // description.
    BlendState::BlendDesc desc = alphaBlendDesc(ui);
    desc.dstBlend = BlendState::BF_ONE;
    // The UI variant accumulates coverage as source * (1 - target) + target, so 0.5 over 0.5 gives
    // 0.75 and inputs within 0 to 1 never pass 1. The other variant replaces the target's alpha
    // with the source's.
    desc.srcAlphaBlend = ui ? BlendState::BF_INV_DST_ALPHA : BlendState::BF_ONE;
    desc.dstAlphaBlend = ui ? BlendState::BF_ONE : BlendState::BF_ZERO;
    return desc;
}

DepthStencilState::DepthStencilDesc EffectRenderResources::depthDesc()
{
    DepthStencilState::DepthStencilDesc desc;
    desc.depthEnable = true;
    // Effects are tested against the depth already there but leave none behind, so they do not
    // hide one another. Their look then depends on draw order, which is why queued quads are
    // written largest key first.
    desc.writeDepth = false;
    desc.depthFunc = RenderState::CF_LESS;
    desc.frontStencilEnable = false;
    desc.backStencilEnable = false;
    return desc;
}

RasterizerState::RasterizerDesc EffectRenderResources::rasterizerDesc()
{
    RasterizerState::RasterizerDesc desc;
    desc.polygonMode = RasterizerState::PM_FILL;
    desc.shadeModel = RasterizerState::SM_GOURAND;
    // Quads show from both sides, so a layer need not care which way its corners wind.
    desc.cullMode = RasterizerState::CULL_NONE;
    desc.frontFaceCCW = false;
    desc.depthBias = 0.0f;
    desc.depthBiasFactor = 0.0f;
    desc.lineWidth = 1.0f;
    desc.depthClipEnable = true;
    desc.scissorEnable = false;
    desc.multisampleEnable = false;
    return desc;
}

void EffectSystemManager::preallocateRenderables(std::uint32_t count, std::uint32_t quads, FreeList& list)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        RenderablePtr renderable = EffectRenderable::create();
        // Four vertices and six indices per quad match what writeQuadIndices uses. For 512 quads
        // that is 2048 vertices of 24 bytes, or 49,152 bytes, and 3072 indices, or 6,144 bytes.
        renderable->createVertexPool(quads * 4);
        renderable->createIndexPool(quads * 6);
        list.push_back(std::move(renderable));
    }
}

void EffectSystemManager::initRenderer()
{
    // A repeated call does nothing until unInitRenderer lowers the flag. Without a renderer the
    // flag stays down, so a later call can still do the whole set-up.
    if (m_bRendererReady)
        return;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // The struct outlives unInitRenderer, which is how a second set-up finds the samplers,
    // material and noise texture of the first.
    if (!m_pResources)
        m_pResources = std::make_unique<EffectRenderResources>();
    EffectRenderResources& resources = *m_pResources;

    resources.effectQueue = findQueue("Effect");
    resources.specialQueue = findQueue("EffectSpecial");

    resources.effect = lookUpLocations("Effect", false);
    // Must follow EffectVertexFmt field by field: 12 bytes of position, 4 of colour and 8 of
    // texture coordinates make its 24. Change both together.
    resources.effectLayout = {{kSemanticPosition, PF_RGB32_FLOAT},
                              {kSemanticColour, PF_RGBA8_UNORM},
                              {kSemanticTexCoord, PF_RG32_FLOAT}};
    // The layout has to be filled before this call, which reads it along with the program.
    resources.effectInput.reset(renderer->createRenderInput(resources.effectLayout, EffectRenderResources::findProgram("Effect")));
    resources.effectSky = lookUpLocations("EffectSky", true);
    resources.effectSkyLocalScale = lookUpLocations("EffectSkyLocalScale", true);
    // Samplers survive a release, so this makes one only the first time.
    if (!resources.skySampler)
        resources.skySampler = renderer->createSamplerState(EffectRenderResources::skySamplerDesc());
    resources.effectLocalScale = lookUpLocations("EffectLocalScale", false);
    // A copy of the finished effect layout plus one more pair: 24 + 8 = 32 bytes, the size of
    // EffectVertexFmtLocalScale. Elements added to the effect layout carry over here.
    resources.localScaleLayout = resources.effectLayout;
    resources.localScaleLayout.push_back({kSemanticTexCoord1, PF_RG32_FLOAT});
    resources.localScaleInput.reset(
        renderer->createRenderInput(resources.localScaleLayout, EffectRenderResources::findProgram("EffectLocalScale")));
    if (!resources.effectSampler)
        resources.effectSampler = renderer->createSamplerState(EffectRenderResources::effectSamplerDesc());
    // Handed over at each set-up, even when the sampler was kept from an earlier one.
    setEffectSamplerState(resources.effectSampler);

    // The raw pointers from the renderer pass into unique_ptr members, which delete them on reset.
    resources.alphaBlend.reset(renderer->createBlendState(EffectRenderResources::alphaBlendDesc(false)));
    resources.uiAlphaBlend.reset(renderer->createBlendState(EffectRenderResources::alphaBlendDesc(true)));
    resources.additiveBlend.reset(renderer->createBlendState(EffectRenderResources::additiveBlendDesc(false)));
    resources.uiAdditiveBlend.reset(renderer->createBlendState(EffectRenderResources::additiveBlendDesc(true)));
    resources.firstDepth.reset(renderer->createDepthStencilState(EffectRenderResources::depthDesc()));
    // A separate object with the same settings as the first.
    resources.secondDepth.reset(renderer->createDepthStencilState(EffectRenderResources::depthDesc()));
    resources.rasterizer.reset(renderer->createRasterizerState(EffectRenderResources::rasterizerDesc()));

    preallocateRenderables(kNormalRenderables, kNormalQuads, m_normalFree);
    preallocateRenderables(kSmallRenderables, kSmallPoolQuads, m_smallFree);
    for (std::uint32_t i = 0; i < kLocalScaleRenderables; ++i)
    {
        RenderablePtr renderable = EffectRenderable::create();
        // These vertices are 32 bytes, so 2048 of them take 65,536 bytes. The call also marks the
        // renderable as local-scale, and getLockPtr then refuses it.
        renderable->createVertexPoolLocalScale(kLocalScaleVertices);
        renderable->createIndexPool(kLocalScaleIndices);
        m_localScaleFree.push_back(std::move(renderable));
    }
    m_bRendererReady = true;

    // Made once and kept: unInitRenderer detaches the manual renderers from the queues but does
    // not destroy them.
    if (!m_pManualRender)
        m_pManualRender = std::make_unique<EffectManualRender>(this);
    if (!m_pManualRenderSpecial)
        m_pManualRenderSpecial = std::make_unique<EffectManualRender_Special>(this);
    // The queue gets a bare pointer while the manager keeps ownership, so unInitRenderer has to
    // take it back.
    if (resources.effectQueue != nullptr)
        resources.effectQueue->beginListener = m_pManualRender.get();
    if (resources.specialQueue != nullptr)
        resources.specialQueue->beginListener = m_pManualRenderSpecial.get();

    if (!resources.distortionMaterial)
    {
        resources.distortionMaterial = Material::create("MaterialEffectDistortion");
        resources.distortionMaterial->setShaderProgram("DistortionEffect");
        resources.distortionMaterial->updateSortKey();
    }
    // If the texture manager is absent or returns null, the pointer stays null. The next attempt
    // comes only with a set-up that follows a release, since the ready flag is already up.
    if (resources.noiseTexture == nullptr && TextureManager::Instance() != nullptr)
    {
        resources.noiseTexture =
            TextureManager::Instance()->createTexture("noise.jpg", kNoiseTextureUsage, Texture::LT_RESOURCE, false, false);
        if (resources.noiseTexture != nullptr)
            resources.noiseTexture->load();
    }
}

void EffectSystemManager::unInitRenderer()
{
    // Covers a call before any set-up and a second call in a row: neither has anything to release.
    if (!m_bRendererReady || !m_pResources)
    {
        m_bRendererReady = false;
        return;
    }
    EffectRenderResources& resources = *m_pResources;
    resources.effectLayout.clear();
    resources.localScaleLayout.clear();
    resources.rasterizer.reset();
    resources.firstDepth.reset();
    resources.secondDepth.reset();
    resources.alphaBlend.reset();
    resources.uiAlphaBlend.reset();
    resources.additiveBlend.reset();
    resources.uiAdditiveBlend.reset();
    deleteBloomCopies();
    // Dropping these references ends each renderable that nobody else holds, and its destructor
    // deletes its GPU buffers.
    m_normalFree.clear();
    m_smallFree.clear();
    m_localScaleFree.clear();
    m_mainMap.clear();
    m_roomCursor.valid = false;
    m_smallMap.clear();
    m_frameMap.clear();
    for (std::unique_ptr<RenderInput>* input : {&resources.effectInput, &resources.localScaleInput})
    {
        // The buffers are detached before the input itself goes; an input that was never made
        // skips this step.
        if (*input)
            (*input)->clearBuffers();
        input->reset();
    }
    // The queues keep no pointer to listeners that go with the manager; looked up again, as
    // the scene may have let its queues go first.
    if (RenderQueue* queue = findQueue("Effect"); queue != nullptr && queue->beginListener == m_pManualRender.get())
        queue->beginListener = nullptr;
    // The listener is cleared only while it is still this manager's, so one installed by someone
    // else since then stays.
    if (RenderQueue* queue = findQueue("EffectSpecial");
        queue != nullptr && queue->beginListener == m_pManualRenderSpecial.get())
        queue->beginListener = nullptr;
    // The struct lives on, so these pointers are dropped rather than left to a scene that may be
    // gone; initRenderer looks the queues up again.
    resources.effectQueue = nullptr;
    resources.specialQueue = nullptr;
    m_bRendererReady = false;
}
}
