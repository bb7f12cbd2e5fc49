/*
 * Draws the static batches of a scene along one of two paths, chosen by setQuality(): a part
 * texture array, or an atlas with a table of cell offsets. That choice fixes the program, its
 * shared parameters and the material of each batch, so a change of level or of array goes through
 * setQuality() again. Per frame, render() culls and queues batches, while renderShadow() culls for
 * the light and draws at once. Materials borrow pointers to the offset table and to the batches'
 * matrices, which is why teardown detaches them before that memory goes.
 */
#include "client/scene/StaticBatchRenderer.h"

#include "client/scene/BatchParamSources.h"
#include "client/scene/BatchRenderSupport.h"
#include "client/scene/BatchShaderParams.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t kAtlasUsage = 4;
constexpr std::size_t kHighSharedRoom = 50;
constexpr std::size_t kLowSharedRoom = 10;
constexpr std::size_t kBatchRoom = 6;
const char* const kAtlasName = "part_static_batch_atlas.tga";
const char* const kShadowMacros[] = {"USE_SHADOW_CSM", "USE_SHADOW_PCF_POISSON", "USE_SHADOW_PCF"};

// The fields both batch samplers set; anisotropy 16, no comparison, no bias.
ZEPH::SamplerState::SamplerDesc batchSampler(ZEPH::SamplerState::FilterOption magFilter,
                                             ZEPH::SamplerState::FilterOption mipFilter,
                                             ZEPH::SamplerState::AddressMode uvMode, float border,
                                             std::int32_t maxLod)
{
    ZEPH::SamplerState::SamplerDesc sampler;
    sampler.minFilter = ZEPH::SamplerState::FO_LINEAR;
    sampler.magFilter = magFilter;
    sampler.mipFilter = mipFilter;
    sampler.addrUMode = uvMode;
    sampler.addrVMode = uvMode;
    sampler.addrWMode = ZEPH::SamplerState::AM_WRAP;
    sampler.maxAnisotropy = 16;
    sampler.cmpFunc = ZEPH::SamplerState::CF_NEVER;
    sampler.borderColor = ZEPH::Color(border, border, border, 1.0f);
    sampler.minLOD = -1000;
    sampler.maxLOD = maxLod;
    sampler.mipLODBias = 0.0f;
    return sampler;
}

// Unit 0, the material layers: point magnification, wrapped; the atlas has no mip chain.
ZEPH::SamplerState::SamplerDesc layerSampler(bool highPath)
{
    return batchSampler(ZEPH::SamplerState::FO_POINT,
                        highPath ? ZEPH::SamplerState::FO_POINT : ZEPH::SamplerState::FO_NONE,
                        ZEPH::SamplerState::AM_WRAP, 0.0f, highPath ? 1000 : 7);
}

// Unit 1, the shadow depth: outside the map is lit (white border).
ZEPH::SamplerState::SamplerDesc depthSampler()
{
    return batchSampler(ZEPH::SamplerState::FO_LINEAR, ZEPH::SamplerState::FO_NONE, ZEPH::SamplerState::AM_BORDER,
                        1.0f, 1000);
}

// Level 0 takes the low path on any device; other levels depend on batchES3NewLighting(), and
// setQuality() also asks for a texture array.
bool highPathFor(std::int32_t level) { return level != 0 && batchES3NewLighting(); }
}

StaticBatchRenderer::StaticBatchRenderer(std::int32_t qualityLevel, bool editor)
    : StaticBatchRenderSet(-1)
    , m_bEditor(editor)
{
    // The base starts at -1 until this call stores the real level. No array is set and no batch
    // exists yet, so a new renderer begins on the low path and tries to load the atlas.
    setQuality(qualityLevel);
}

StaticBatchRenderer::~StaticBatchRenderer()
{
    // Goes first, while the offset table and the texture array are still alive for the materials
    // that point at them.
    clearStaticBatches();
    ZEPH::TextureManager::giveBack(m_pPartTextureArray);
}

void StaticBatchRenderer::setPartTextureArray(ZEPH::Texture* texture)
{
    // Setting the same array again costs nothing: no reference is taken and no material is
    // rebuilt.
    if (texture == m_pPartTextureArray)
        return;
    if (texture != nullptr)
        texture->addRef();
    ZEPH::TextureManager::giveBack(m_pPartTextureArray);
    m_pPartTextureArray = texture;
    // The level is unchanged, but the path also depends on whether an array is present, and the
    // batch materials hold the old texture.
    setQuality(getQualityLevel());
}

const ZEPH::RenderInput::VertexElements& StaticBatchRenderer::vertexElements()
{
    // The sizes add up to 12 + 8 + 4 + 4 = 28 bytes. The normal is an integer format, so a
    // material index of 19 in its fourth byte reaches the shader as 19 and not as 19/255.
    static const ZEPH::RenderInput::VertexElements elements = {{BatchPosition, ZEPH::PF_RGB32_FLOAT},
                                                               {BatchTexCoord, ZEPH::PF_RG32_FLOAT},
                                                               {BatchNormal, ZEPH::PF_RGBA8_UINT},
                                                               {BatchColour, ZEPH::PF_RGBA8_UINT}};
    return elements;
}

void StaticBatchRenderer::setQuality(std::int32_t level)
{
    onQualityChanged(level);
    m_pShadowProgram = batchProgramNamed(StaticBatchShadowProgram);
    // With level 2 and no array this is false, yet the program name below is still picked with
    // level 2.
    m_bHighPath = highPathFor(level) && m_pPartTextureArray != nullptr;
    m_pProgram = batchProgramNamed(staticBatchProgramName(level, m_bHighPath));
    // Has to precede the materials made below, since they take m_pAtlas by value.
    if (!m_bHighPath)
        loadAtlas();
    // Runs before m_sharedMaterial is replaced, because it needs the old material paired with the
    // program it came from.
    releaseSharedMaterial();
    if (m_pProgram != nullptr)
    {
        m_pProgram->bind();
        if (ZEPH::Material* shared = m_pProgram->getSharedMaterial())
        {
            // One reference of our own: a wrapped pointer takes one only from a fresh object.
            if (shared->getRefCount() != 0)
                shared->addRef();
            m_sharedMaterial = ZEPH::Ref<ZEPH::Material>(shared);
            m_pSharedProgram = m_pProgram;
            // The program's shared material may still carry parameters from an earlier call, so
            // the list is emptied before the set for the current path is added.
            shared->clearShaderParams(m_bHighPath ? kHighSharedRoom : kLowSharedRoom);
            addBatchParams(*shared,
                           m_bHighPath ? staticBatchHighParams(m_bEditor) : staticBatchLowParams(m_bEditor),
                           BatchParamOwners{m_layerOffsets.data(), nullptr});
            m_pProgram->rebindSharedMaterial();
        }
        // Repeated on each call, as the program may differ from the one that got the macro last
        // time.
        if (m_bEditor)
        {
            m_pProgram->removeMacro("QUADRON_EDITOR");
            m_pProgram->setMacro("QUADRON_EDITOR", -1);
        }
    }
    // Program, sampler and texture are fixed when a batch material is made, so existing batches
    // need new ones. The matrix passed is the render's own member, which lives as long as its
    // renderable does.
    forEachRender(
        [this](StaticBatchRender& render)
        {
            if (ZEPH::Renderable* renderable = render.getRenderable())
                renderable->setMaterial(createBatchMaterial(render.getModelMatrix()).get());
        });
}

void StaticBatchRenderer::loadAtlas()
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    // A loaded atlas is kept for later switches. After a failure m_pAtlas stays null, so the next
    // setQuality() on the low path tries again.
    if (m_pAtlas != nullptr || textures == nullptr)
        return;
    ZEPH::Texture* atlas = textures->createTexture(kAtlasName, kAtlasUsage, ZEPH::Texture::LT_RESOURCE, false, false);
    if (atlas == nullptr || !atlas->load())
    {
        ZEPH_LOG_WARNING("StaticBatchRenderer: the part atlas %s does not load", kAtlasName);
        ZEPH::TextureManager::giveBack(atlas);
        return;
    }
    m_pAtlas = atlas;
    // Written in place: the array's address does not change, so parameters already pointing at it
    // see the new offsets. Until the first successful load they are all zero.
    m_layerOffsets = staticBatchLayerOffsets();
}

ZEPH::Ref<ZEPH::Material> StaticBatchRenderer::createBatchMaterial(const ZEPH::Matrix4& modelMatrix)
{
    // Counts first builds and rebuilds alike: 10 batches created and then two setQuality() calls
    // give 30.
    ++m_nMaterialBuilds;
    ZEPH::Ref<ZEPH::Material> material = ZEPH::Material::create("PartStaticBatch");
    material->setBlendState(
        batchBlendDesc(false, ZEPH::BlendState::BF_SRC_ALPHA, ZEPH::BlendState::BF_INV_SRC_ALPHA));
    material->setDepthState(ZEPH::DepthStencilState::DepthStencilDesc());
    if (m_pProgram != nullptr)
        material->setShaderProgram(m_pProgram->getName());
    material->updateSortKey();
    material->clearShaderParams(kBatchRoom);
    // Both pointers are borrowed, so modelMatrix must outlive the material. Passing a temporary
    // would leave it reading freed memory at the next draw.
    addBatchParams(*material, staticBatchMaterialParams(), BatchParamOwners{m_layerOffsets.data(), modelMatrix.m});
    material->setSamplerState(0, layerSampler(m_bHighPath));
    // Unit 0 serves both paths, so this texture and the sampler above must follow the same
    // m_bHighPath.
    material->setTexture(0, m_bHighPath ? m_pPartTextureArray : m_pAtlas);
    material->setSamplerState(1, depthSampler());
    material->setTexture(1, batchShadowDepthTexture());
    return material;
}

void StaticBatchRenderer::render(const ZEPH::Camera& camera)
{
    // Culling comes before the queue test, so getQueued() is refreshed even when there is no queue
    // to fill.
    cullAndQueue(ZEPH::frustumOf(camera));
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue("Scene_Static") : nullptr;
    if (queue == nullptr)
        return;
    ZEPH::Texture* shadowTexture = batchShadowDepthTexture();
    for (StaticBatchRender* render : getQueued())
    {
        ZEPH::Renderable* renderable = render->getRenderable();
        ZEPH::Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
        if (material == nullptr)
            continue;
        // The depth texture may have been replaced since the material was made. It is swapped only
        // when it differs, and a null one leaves the earlier texture in place.
        if (shadowTexture != nullptr && material->getTexture(1) != shadowTexture)
            material->setTexture(1, shadowTexture);
        queue->addRenderable(renderable);
    }
}

void StaticBatchRenderer::renderShadow(const ZEPH::Camera& lightCamera)
{
    prepareShadow(ZEPH::frustumOf(lightCamera));
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    // bind() is tested last, so the earlier exits leave no program bound.
    if (getShadowCasters().empty() || m_pShadowProgram == nullptr || renderer == nullptr || !m_pShadowProgram->bind())
        return;
    // The casters are drawn where their vertices lie: the game's batches are in world space, and
    // the editor's too until a move rebuilds them. Set outside the editor as well, where the
    // program would otherwise keep a zero matrix and cast nothing.
    static const ZEPH::Matrix4 identity;
    m_pShadowProgram->setUniform(m_pShadowProgram->getUniformLocation("matModel"), identity.m, ZEPH::SPT_MAT4, 1);
    m_pShadowProgram->setUniform(m_pShadowProgram->getUniformLocation("matViewProj"),
                                 lightCamera.getViewProjectionMatrix().m, ZEPH::SPT_MAT4, 1);
    // Uploaded once before the loop, since both matrices are the same for all casters.
    m_pShadowProgram->bindUniforms();
    for (StaticBatchRender* render : getShadowCasters())
        drawBatchInput(*renderer, render->getRenderable());
    m_pShadowProgram->unbind();
}

void StaticBatchRenderer::onShadowTypeChanged(std::int32_t shadowType)
{
    onShaderChanged(shadowType);
    if (m_pProgram == nullptr)
        return;
    // All three are removed first, so at most one of them is defined afterwards; a type outside 1
    // to 3 leaves none.
    for (const char* macro : kShadowMacros)
        m_pProgram->removeMacro(macro);
    // The table runs backwards: type 1 picks entry 2, "USE_SHADOW_PCF", and type 3 picks entry 0,
    // "USE_SHADOW_CSM".
    if (shadowType >= 1 && shadowType <= 3)
        m_pProgram->setMacro(kShadowMacros[3 - shadowType], -1);
}

void StaticBatchRenderer::clearStaticBatches()
{
    // Deletes the batches with their renderables. The chosen program stays, but the shared
    // material is taken again only by the next setQuality().
    clearRenders();
    releaseSharedMaterial();
}

void StaticBatchRenderer::releaseSharedMaterial()
{
    // The program outlives this renderer, or stays after a switch of programs: neither its
    // shared material nor its uniforms, which were lent the same memory, may read our cell
    // offsets. The uniforms keep a copy instead.
    if (m_sharedMaterial)
    {
        if (m_pSharedProgram != nullptr)
        {
            for (const ZEPH::ShaderProgram::ShaderParam& param : m_sharedMaterial->getShaderParams())
            {
                // A parameter with size 0 whose pointer is our table is a borrowed one; others are
                // left alone.
                if (param.size == 0 && param.values == m_layerOffsets.data())
                    m_pSharedProgram->setUniform(param.physicalIndex, param.values, param.type, param.count);
            }
        }
        // Comes after the loop, which needs these entries to find the uniforms to copy.
        m_sharedMaterial->removeShaderParamsReading(m_layerOffsets.data());
    }
    // Emptying both makes a second call do nothing, as when the destructor follows
    // clearStaticBatches().
    m_sharedMaterial = ZEPH::Ref<ZEPH::Material>();
    m_pSharedProgram = nullptr;
}
}
