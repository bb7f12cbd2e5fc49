/*
 * Gathers the small steps of batch drawing: making a static buffer, filling a blend description,
 * drawing an input and looking up the shadow texture, a program and the lighting setting. It keeps
 * no state, so each lookup asks the managers or settings current at the call. The texture and
 * program lookups give null when their manager is absent, and callers have to test for that.
 */
#include "client/scene/BatchRenderSupport.h"

#include "engine/config/WorldConfig.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/stream/Buffer.h"

namespace QUADRON
{
namespace
{
constexpr std::uint32_t kStaticUsage = 4;
}

ZEPH::GPUBuffer* createStaticBatchBuffer(ZEPH::Renderer& renderer, std::uint32_t type, const void* data,
                                         std::size_t bytes)
{
    // The const_cast only meets the constructor's void pointer. The size is narrowed to 32 bits,
    // so the array must stay below 4 GiB.
    ZEPH::Buffer view(static_cast<std::uint32_t>(bytes), const_cast<void*>(data), false);
    return renderer.createBuffer(type, kStaticUsage, view);
}

ZEPH::BlendState::BlendDesc batchBlendDesc(bool enable, ZEPH::BlendState::BlendFactor srcAlpha,
                                           ZEPH::BlendState::BlendFactor dstAlpha)
{
    ZEPH::BlendState::BlendDesc blend;
    blend.blendEnable = enable;
    blend.srcBlend = ZEPH::BlendState::BF_SRC_ALPHA;
    blend.dstBlend = ZEPH::BlendState::BF_INV_SRC_ALPHA;
    blend.blendOP = ZEPH::BlendState::BOP_ADD;
    blend.srcAlphaBlend = srcAlpha;
    blend.dstAlphaBlend = dstAlpha;
    blend.alphaBlendOP = ZEPH::BlendState::BOP_ADD;
    // Binary 1111, one bit for each colour channel and alpha.
    blend.colorWriteMask = 15;
    return blend;
}

void drawBatchInput(ZEPH::Renderer& renderer, const ZEPH::Renderable* renderable)
{
    if (renderable != nullptr && renderable->renderInput != nullptr)
        renderer.render(renderable->renderInput, true, false);
}

ZEPH::Texture* batchShadowDepthTexture()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    // getShadowMap gives the address of a pointer, so both the scene and the pointer read through
    // it are tested.
    ZEPH::ShadowMap* shadowMap = scene != nullptr ? *scene->getShadowMap() : nullptr;
    return shadowMap != nullptr ? shadowMap->getDepthTexture() : nullptr;
}

ZEPH::ShaderProgram* batchProgramNamed(const char* name)
{
    ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
    return programs != nullptr ? programs->getShaderProgram(name) : nullptr;
}

bool batchES3NewLighting()
{
    const ZEPH::WorldConfig::Values& settings = ZEPH::WorldConfig::get();
    return settings.enableNewLighting && settings.glesVersion >= 3;
}
}
