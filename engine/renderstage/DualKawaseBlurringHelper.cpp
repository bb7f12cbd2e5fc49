/*
 * Blurs the bright-pass picture by drawing it back and forth between two targets, with one
 * material for the down passes and one for the up passes. A single process-wide state holds both
 * passes and the numbers given to their shaders, so initialize has to run before render. render
 * picks the chain of sources and targets, and renderPass makes one draw of it. When a pass cannot
 * be drawn it is skipped, yet render still answers the up-blur target.
 */
#include "engine/renderstage/DualKawaseBlurringHelper.h"

#include "engine/log/Log.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/FullScreenPass.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kKawaseSourceUnit = 0;
const std::int32_t kKawaseSourceUnitValue = kKawaseSourceUnit;

struct KawaseState
{
    FullScreenPass down;
    // Drawn through the down pass's input: the two programs share the quad's layout.
    FullScreenPass up;
    Vector2 resolution;
    Vector2 offset;
    Vector2 halfPixel;
    // Every frame asks again, so a count over the limit is logged only on passing it.
    bool overLimitLogged = false;
};

KawaseState& kawaseState()
{
    static KawaseState s_state;
    return s_state;
}

// Registers addresses inside the shared state, not copies: renderPass writes new numbers there
// before it activates either material. The state must therefore stay where it is for as long as
// the materials live.
void addKawaseParams(Material& material, KawaseState& kawase)
{
    material.clearShaderParams(4);
    material.addShaderParam("texSampler", SPT_TEXTURE, &kKawaseSourceUnitValue, 1, 0);
    material.addShaderParam("resolution", SPT_VEC2, &kawase.resolution, 1, 0);
    material.addShaderParam("offset", SPT_VEC2, &kawase.offset, 1, 0);
    material.addShaderParam("halfPixel", SPT_VEC2, &kawase.halfPixel, 1, 0);
}
}

bool DualKawaseBlurringHelper::initialize(GPUBuffer* vertices, GPUBuffer* indices)
{
    KawaseState& kawase = kawaseState();
    kawase.down.build(Material::create("DualKawaseBlurDownSample"), "DualKawaseBlurDownSample", 1, vertices, indices);
    // No quad is given, so this pass gets no input and its own draw() would return false.
    // renderPass draws the down pass's input with whichever material it is handed.
    kawase.up.build(Material::create("DualKawaseBlurUpSample"), "DualKawaseBlurUpSample", 1, nullptr, nullptr);
    addKawaseParams(*kawase.down.material, kawase);
    addKawaseParams(*kawase.up.material, kawase);
    return true;
}

void DualKawaseBlurringHelper::destroy()
{
    // The state object stays, emptied, so a later initialize can fill it again; until then
    // renderPass returns at its checks.
    KawaseState& kawase = kawaseState();
    kawase.down.release();
    kawase.up.release();
}

std::uint32_t DualKawaseBlurringHelper::render(std::int32_t iterations, std::int32_t offset)
{
    StageTiming timing("DualKawaseBlurringHelper::render");
    KawaseState& kawase = kawaseState();
    if (iterations > MaxIterations)
    {
        if (!kawase.overLimitLogged)
            ZEPH_LOG_ERROR("DualKawaseBlurringHelper: %d iterations asked, %d drawn", iterations, MaxIterations);
        kawase.overLimitLogged = true;
        iterations = MaxIterations;
    }
    else
        kawase.overLimitLogged = false;
    // The first pair runs whatever the count: 0 or 1 iterations give 2 passes, 3 give 6, and 20,
    // cut to 16, give 32. Later turns read the previous up-blur result, so the bright pass itself
    // is not overwritten.
    renderPass(RTI_BrightPassMap, RTI_BrightPassMap_DownBlur, kawase.down.material.get(), offset);
    renderPass(RTI_BrightPassMap_DownBlur, RTI_BrightPassMap_UpBlur, kawase.up.material.get(), offset);
    for (std::int32_t i = 1; i < iterations; ++i)
    {
        renderPass(RTI_BrightPassMap_UpBlur, RTI_BrightPassMap_DownBlur, kawase.down.material.get(), offset);
        renderPass(RTI_BrightPassMap_DownBlur, RTI_BrightPassMap_UpBlur, kawase.up.material.get(), offset);
    }
    return RTI_BrightPassMap_UpBlur;
}

void DualKawaseBlurringHelper::renderPass(std::uint32_t source, std::uint32_t target, Material* material,
                                          std::int32_t offset)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    Renderer* renderer = Renderer::current();
    KawaseState& kawase = kawaseState();
    // Returning before beginRenderTarget keeps begin and end paired.
    if (targets == nullptr || renderer == nullptr || material == nullptr || !kawase.down.input)
        return;
    RenderTarget* from = targets->getRenderTargetByID(source);
    Texture* texture = from != nullptr ? from->getColourTexture(0) : nullptr;
    if (texture == nullptr)
        return;
    targets->beginRenderTarget(target, false, Color(), false, 1.0f, false, 0);
    material->setTexture(kKawaseSourceUnit, texture);
    const float width = static_cast<float>(texture->getWidth());
    const float height = static_cast<float>(texture->getHeight());
    // Sizes come from the source texture, not the target, and must be stored before active(). A
    // 512 x 256 source gives a halfPixel of about (0.00098, 0.00195).
    kawase.resolution = Vector2(width, height);
    kawase.offset = Vector2(static_cast<float>(offset), static_cast<float>(offset));
    kawase.halfPixel = Vector2(0.5f / width, 0.5f / height);
    // A material that fails to activate skips the draw, but the target is still ended.
    if (material->active())
        renderer->render(kawase.down.input.get(), true, false);
    targets->endRenderTarget(target);
}

Material* DualKawaseBlurringHelper::getDownSampleMaterial() { return kawaseState().down.material.get(); }
Material* DualKawaseBlurringHelper::getUpSampleMaterial() { return kawaseState().up.material.get(); }
}
