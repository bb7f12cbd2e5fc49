/*
 * Owns the render targets by id, together with the materials, quads and filter texture that the
 * copies draw with. Live targets sit in m_targets, mirrored for small ids in an array that answers
 * lookups directly. A destroyed or replaced target moves to m_retiredTargets and is deleted later,
 * by releasePendingRenderTargets or when another target of the same id is retired. initialize
 * needs a current renderer and makes the base targets before the quads; the init helpers add the
 * targets of single stages, and a target made under an id in use replaces the old one.
 */
#include "engine/rendercore/RenderTargetManager.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <utility>

namespace ZEPH
{
namespace
{
// The macro below passes __LINE__ and __func__ from the place of the check, so the message names
// the failing caller and not this helper.
void logCheckError(const char* call, std::int32_t line, const char* function)
{
    ZEPH_LOG_ERROR("CHECK_ERROR('%s') at line %d in %s\n", call, line, function);
}
}

// Logs the failing call's text, line and function, then answers false from the caller.
#define ZEPH_RT_CHECK(call)                                                                                       \
    do                                                                                                            \
    {                                                                                                             \
        if (!(call))                                                                                              \
        {                                                                                                         \
            logCheckError(#call, __LINE__, __func__);                                                             \
            return false;                                                                                         \
        }                                                                                                         \
    } while (false)

// The manager constructed last becomes the current one.
RenderTargetManager::RenderTargetManager() : m_nCurrentTarget(RTI_None) { s_pCurrent = this; }

RenderTargetManager::~RenderTargetManager()
{
    destroyAll();
    // A later manager may have taken over s_pCurrent, and its pointer must not be wiped by an
    // earlier one going away.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

// Each container is emptied and each pointer nulled along the way, so a second call finds nothing
// left to free.
void RenderTargetManager::destroyAll()
{
    for (auto& entry : m_targets)
        delete entry.second;
    m_targets.clear();
    // The array only borrows the pointers just deleted; left in place, findRenderTarget would hand
    // them out.
    m_targetsBySmallId.fill(nullptr);
    // Retired targets are no longer in m_targets, so the loop above does not reach them.
    releasePendingRenderTargets();
    for (ScreenQuad* quad : {&m_blitQuad, &m_filterQuad})
    {
        quad->renderable.reset();
        quad->input.reset();
        quad->vertices.reset();
        quad->indices.reset();
    }
    // Materials are counted, so the reference added at creation is released rather than the object
    // deleted. The exchange nulls the member before the release, and materials that were never
    // made are skipped.
    for (Material** material : {&m_pBlitMaterial, &m_pFilterMaterial, &m_pDepthMaterial, &m_pUpSampleMaterial})
    {
        if (Material* held = std::exchange(*material, nullptr))
            held->release();
    }
    if (m_pFilterTexture != nullptr)
    {
        // A texture is destroyed through its manager. If that is already gone, only the pointer is
        // dropped.
        if (TextureManager* textures = TextureManager::Instance())
            textures->destroyTexture(m_pFilterTexture);
        m_pFilterTexture = nullptr;
    }
}

// Answers frame 0 as long as no counter has been supplied.
std::uint32_t RenderTargetManager::currentFrame() const
{
    return m_switches.frameCounter ? m_switches.frameCounter() : 0u;
}

// Stops at the first failure and answers false; targets made up to then stay registered until
// destroyAll. The order matters: switches and screen size first, then targets, then the materials
// that the quads at the end are built with.
bool RenderTargetManager::initialize()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    // Without a Root the two switches keep the values they had. The depthCopy switch is not read
    // from the settings here, so it has to be set before this call.
    if (const Root* root = Root::Instance())
    {
        m_switches.deferredRendering = root->getRenderSettings().getDeferredRendering();
        m_switches.filterAdditional = root->getRenderSettings().switches().enableFilterAdditional;
    }
    m_nScreenWidth = renderer->getScreenWidth();
    m_nScreenHeight = renderer->getScreenHeight();
    m_quadVertexElements = ScreenQuad::vertexElements();
    // Made whatever the switches say, because setUpBlitMaterial and the plain copy dereference it
    // without a check.
    m_pBlitMaterial = new Material("MaterialBaseUpdate");
    m_pBlitMaterial->addRef();

    ZEPH_RT_CHECK(storeDefaultRenderTarget());
    const float renderScale = renderer->getRenderScale();
    // A created target is answered as a pointer, so the check fails on null.
    ZEPH_RT_CHECK(createRenderTarget(RTI_SceneColorMap, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false, false));
    ZEPH_RT_CHECK(createRenderTarget(RTI_UpSample, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false, false));
    ZEPH_RT_CHECK(createRenderTarget(RTI_LDRSceneColorMap, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, true, true));
    ZEPH_RT_CHECK(createRenderTarget(RTI_LDRSceneColorMap_Viewport, RTCF_Scale, 0.5f, 0.5f, 1, PF_RGBA8_UNORM,
                                     PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false,
                                     true));
    // The size follows the renderer's render scale and not a fixed half: at 0.75 a 1920 by 1080
    // screen gives 1440 by 810.
    ZEPH_RT_CHECK(createRenderTarget(RTI_LDRSceneColorMap_Half, RTCF_Scale, renderScale, renderScale, 1,
                                     PF_RGB8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false,
                                     m_bMultiResolution, false, false));
    if (m_switches.deferredRendering)
    {
        // The colour count matches the formats that are given, here three, and PF_UNKNOWN fills
        // the unused slots.
        ZEPH_RT_CHECK(createRenderTarget(RTI_GBuffer, RTCF_Scale, 1.0f, 1.0f, 3, PF_RGBA32_FLOAT, PF_RGBA16_FLOAT,
                                         PF_RGBA8_UNORM, PF_UNKNOWN, true, false, m_bMultiResolution, true, false));
        ZEPH_RT_CHECK(createRenderTarget(RTI_SSAO, RTCF_Scale, 1.0f, 1.0f, 1, PF_R16_FLOAT, PF_UNKNOWN, PF_UNKNOWN,
                                         PF_UNKNOWN, false, false, m_bMultiResolution, false, false));
        ZEPH_RT_CHECK(createRenderTarget(RTI_SSAOBlur, RTCF_Scale, 1.0f, 1.0f, 1, PF_R16_FLOAT, PF_UNKNOWN,
                                         PF_UNKNOWN, PF_UNKNOWN, false, false, m_bMultiResolution, false, false));
    }
    // Created at 1280 by 720 pixels whatever the size of the screen.
    ZEPH_RT_CHECK(createRenderTarget(RTI_MainUI, RTCF_Absolute, 1280.0f, 720.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false, false));

    if (m_switches.filterAdditional)
    {
        // The material comes before the texture, since loadFilterTexture binds to it without a
        // null check.
        m_pFilterMaterial = new Material("MaterialFilterUpdate");
        m_pFilterMaterial->addRef();
        loadFilterTexture();
    }
    if (m_switches.depthCopy)
    {
        // Left null when the switch is off, which is how updateRenderTargetWithDepth knows to
        // refuse.
        m_pDepthMaterial = new Material("MaterialDepthUpdate");
        m_pDepthMaterial->addRef();
    }
    // Also moves the current target from RTI_None to the default back buffer, the state in which
    // the first frame finds it.
    ZEPH_RT_CHECK(restoreDefaultRenderTarget());
    // Comes last because it looks at which optional materials exist to decide what to set up.
    ZEPH_RT_CHECK(createScreenAlignedQuad_ext());
    return true;
}

// The stored name serves as the guard: once it matches, a further call returns without touching
// the texture.
void RenderTargetManager::loadFilterTexture()
{
    static const char* const kFilterTexture = "FilterAdditional.tga";
    if (m_strFilterTextureName == kFilterTexture)
        return;
    m_strFilterTextureName = kFilterTexture;
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    // The old texture is destroyed before its pointer is overwritten, as nothing else here keeps
    // hold of it.
    if (m_pFilterTexture != nullptr)
        textures->destroyTexture(m_pFilterTexture);
    m_pFilterTexture = textures->createTexture(kFilterTexture, 36, 0, false, false);
    if (m_pFilterTexture != nullptr)
    {
        m_pFilterTexture->load();
        m_pFilterMaterial->setTexture(1, m_pFilterTexture);
    }
}

// Takes ownership of the target, which must not be null. A different target under the same id is
// retired first, while registering the same one again changes nothing.
void RenderTargetManager::registerRenderTarget(RenderTarget* target)
{
    const std::uint32_t id = target->getId();
    const auto live = m_targets.find(id);
    // This has to precede the insertion below: destroyRenderTarget works by id, so called
    // afterwards it would retire the new target.
    if (live != m_targets.end() && live->second != target)
        destroyRenderTarget(id);
    m_targets[id] = target;
    placeTarget(id, target);
}

// Any change to an id's entry in m_targets must be mirrored here, because findRenderTarget does
// not fall back to the map for small ids. Ids beyond the array live in the map alone.
void RenderTargetManager::placeTarget(std::uint32_t id, RenderTarget* target)
{
    if (id < m_targetsBySmallId.size())
        m_targetsBySmallId[id] = target;
}

// The replacement is made before the old target is retired. If creation fails, the old one stays
// registered and usable, but for a moment both exist and take up memory.
RenderTarget* RenderTargetManager::createRenderTarget(std::uint32_t id, std::uint32_t creationFlags,
                                                      float widthOrScale, float heightOrScale,
                                                      std::uint32_t colourCount, std::uint16_t format0,
                                                      std::uint16_t format1, std::uint16_t format2,
                                                      std::uint16_t format3, bool hasDepth, bool flag,
                                                      bool multiResolution, bool depthTexture, bool secondFlag)
{
    RenderTarget* target = doCreateRenderTarget(id, creationFlags, widthOrScale, heightOrScale, colourCount, format0,
                                                format1, format2, format3, hasDepth, flag, multiResolution,
                                                depthTexture, secondFlag);
    if (target != nullptr)
        registerRenderTarget(target);
    return target;
}

RenderTarget* RenderTargetManager::findRenderTarget(std::uint32_t id) const
{
    // For these ids the array's answer is final, and an empty slot means there is no such target.
    if (id < m_targetsBySmallId.size())
        return m_targetsBySmallId[id];
    const auto found = m_targets.find(id);
    return found != m_targets.end() ? found->second : nullptr;
}

// For callers that expect the target to exist: a miss is logged, where findRenderTarget stays
// silent.
RenderTarget* RenderTargetManager::getRenderTargetByID(std::uint32_t id) const
{
    RenderTarget* target = findRenderTarget(id);
    if (target == nullptr)
        ZEPH_LOG_ERROR("Could not find RenderTarget[%d]", static_cast<int>(id));
    return target;
}

// Takes the target out of the lookups at once but puts off its deletion, so a pointer fetched
// earlier stays valid for a while. An unknown id is logged and changes nothing.
void RenderTargetManager::destroyRenderTarget(std::uint32_t id)
{
    const auto found = m_targets.find(id);
    if (found == m_targets.end())
    {
        ZEPH_LOG_ERROR("Could not found RenderTarget[%d]", static_cast<int>(id));
        return;
    }
    // Holds one retired target per id, and the index operator makes a null slot the first time. If
    // A is replaced by B and then B by C with no release between, A waits here until B is retired,
    // and is deleted then.
    RenderTarget*& retired = m_retiredTargets[id];
    // The second test keeps the target that is being retired from being deleted when the slot
    // already holds it.
    if (retired != nullptr && retired != found->second)
        delete retired;
    retired = found->second;
    m_targets.erase(found);
    placeTarget(id, nullptr);
}

// The recorded current target changes only if the device call succeeds.
bool RenderTargetManager::restoreDefaultRenderTarget()
{
    if (!doRestoreDefaultRenderTarget())
        return false;
    m_nCurrentTarget = RTI_DefaultBackBuffer;
    return true;
}

// Pointers to retired targets are dangling after this, so it belongs at a point where none is in
// use any longer.
void RenderTargetManager::releasePendingRenderTargets()
{
    for (auto& entry : m_retiredTargets)
        delete entry.second;
    m_retiredTargets.clear();
}

bool RenderTargetManager::beginRenderTarget(std::uint32_t id, bool clearColour, const Color& colour, bool clearDepth,
                                            float depth, bool clearStencil, std::uint8_t stencil)
{
    // Marks the viewport as handled for every target but RTI_LDRSceneColorMap, which gets the
    // renderer's default viewport below. The mark is set before the device begins the target.
    if (RenderTarget* target = findRenderTarget(id))
        target->setViewportHandled(id != RTI_LDRSceneColorMap);
    // Recorded before the begin and kept even if that fails, or if no target has this id.
    m_nCurrentTarget = id;
    const bool begun = doBeginRenderTarget(id, clearColour, colour, clearDepth, depth, clearStencil, stencil);
    if (id == RTI_LDRSceneColorMap)
    {
        Renderer* renderer = Renderer::current();
        const Viewport* viewport = renderer != nullptr ? renderer->getDefaultViewport() : nullptr;
        // Set after the begin, and whether or not it succeeded; the answer still reports the begin
        // alone.
        if (viewport != nullptr)
            renderer->setViewport(viewport);
    }
    return begun;
}

// Lends the back buffer to the scene target, or takes it back, and answers whether it is lent now.
// Asking twice for the same state makes no second device call.
bool RenderTargetManager::drawSceneIntoBackBuffer(bool on)
{
    RenderTarget* scene = findRenderTarget(RTI_LDRSceneColorMap);
    if (!on)
    {
        // The device is told only if the buffer was really lent and the scene target still exists;
        // the flag is cleared in any case.
        if (m_bSceneInBackBuffer && scene != nullptr)
            doLendBackBuffer(*scene, false);
        m_bSceneInBackBuffer = false;
        return false;
    }
    if (m_bSceneInBackBuffer)
        return true;
    if (!canDrawSceneIntoBackBuffer())
        return false;
    // The scene cannot be null here. The flag was false, so canDrawSceneIntoBackBuffer went
    // through its full test, which includes the scene target.
    m_bSceneInBackBuffer = doLendBackBuffer(*scene, true);
    return m_bSceneInBackBuffer;
}

bool RenderTargetManager::canDrawSceneIntoBackBuffer() const
{
    // While the buffer is lent the answer stays true without testing sizes or switches again.
    if (m_bSceneInBackBuffer)
        return true;
    // A scaled or viewport-reduced scene is stretched over the window by the copy. The flags and
    // the device first: they refuse without looking the targets up.
    if (m_bMultiResolution || m_switches.viewportLod || !doCanLendBackBuffer())
        return false;
    const RenderTarget* scene = findRenderTarget(RTI_LDRSceneColorMap);
    const RenderTarget* window = findRenderTarget(RTI_DefaultBackBuffer);
    // Both sides must match exactly: a 1920 by 1080 scene fits a 1920 by 1080 window, but not one
    // of 1920 by 1079.
    return scene != nullptr && window != nullptr && scene->getWidth() == window->getWidth() &&
           scene->getHeight() == window->getHeight();
}

// The manager's own screen size comes from the renderer, while the arguments go to the targets.
// The renderer must therefore know the new size before this call, and without a renderer the old
// size is kept.
void RenderTargetManager::onResize(std::uint32_t width, std::uint32_t height)
{
    if (Renderer* renderer = Renderer::current())
    {
        m_nScreenWidth = renderer->getScreenWidth();
        m_nScreenHeight = renderer->getScreenHeight();
    }
    // Only live targets are resized; retired ones wait for deletion at their old size.
    for (auto& entry : m_targets)
        entry.second->doOnResize(width, height);
}

// The stage helpers: each makes its stage's targets and stops at the first that fails.

bool RenderTargetManager::initBakeRT()
{
    // Fixed size, so these are pixels and the bake result does not depend on the screen.
    if (createRenderTarget(RTI_Bake, RTCF_Fixed, 2048.0f, 2048.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                           PF_UNKNOWN, false, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to create RenderTarget RTI_Bake");
        return false;
    }
    return true;
}

bool RenderTargetManager::initBloomBlockRT()
{
    if (createRenderTarget(RTI_BlockBloom, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                           PF_UNKNOWN, false, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("RenderTargetManager::createRenderTarget( RTI_BlockBloom ) ... Failed");
        return false;
    }
    ZEPH_LOG_INFO("RenderTargetManager::createRenderTarget( RTI_BlockBloom ) ... succeeded");
    // Among the stage helpers only this one makes the default back buffer current again. Its
    // result is dropped, so a failed restore still counts as success.
    restoreDefaultRenderTarget();
    return true;
}

// Makes two full-size targets, then five at a quarter of each side. A failure part way leaves the
// earlier ones registered.
bool RenderTargetManager::initBloomRT()
{
    ZEPH_RT_CHECK(createRenderTarget(RTI_LDRSceneColorMap_AfterBloom, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGB8_UNORM,
                                     PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false,
                                     false));
    ZEPH_RT_CHECK(createRenderTarget(RTI_BrightPassMap_Extract, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGB8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false, false));
    const std::uint32_t quarterIds[] = {RTI_BrightPassMap, RTI_BrightPassMap_VBlur, RTI_BrightPassMap_HBlur,
                                        RTI_BrightPassMap_DownBlur, RTI_BrightPassMap_UpBlur};
    for (std::uint32_t id : quarterIds)
    {
        // On a 1920 by 1080 screen each of these is 480 by 270, a sixteenth of the pixels.
        ZEPH_RT_CHECK(createRenderTarget(id, RTCF_Scale, 0.25f, 0.25f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                                         PF_UNKNOWN, true, false, m_bMultiResolution, false, false));
    }
    return true;
}

// Uses the same id as the three-colour target that initialize makes for deferred rendering, but
// with two 8-bit colours. Whichever runs later replaces the other, so fetch the target by id and
// read its colour count rather than assume it.
bool RenderTargetManager::initDeferredRenderRT()
{
    ZEPH_RT_CHECK(createRenderTarget(RTI_GBuffer, RTCF_Scale, 1.0f, 1.0f, 2, PF_RGBA8_UNORM, PF_RGBA8_UNORM,
                                     PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, true, false));
    return true;
}

bool RenderTargetManager::initDiffusionRT()
{
    // Both maps have half the screen's sides, a quarter of its pixels.
    if (createRenderTarget(RTI_HorizonDiffusionMap, RTCF_Scale, 0.5f, 0.5f, 1, PF_RGB8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                           PF_UNKNOWN, true, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to create RenderTarget RTI_HorizonDiffusionMap");
        return false;
    }
    if (createRenderTarget(RTI_VerticalDiffusionMap, RTCF_Scale, 0.5f, 0.5f, 1, PF_RGB8_UNORM, PF_UNKNOWN,
                           PF_UNKNOWN, PF_UNKNOWN, true, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to create RenderTarget RTI_VerticalDiffusionMap");
        return false;
    }
    return true;
}

bool RenderTargetManager::initEdgeRT()
{
    if (createRenderTarget(RTT_EdgePassMap, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA4_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                           PF_UNKNOWN, true, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to create RenderTarget RTT_EdgePassMap");
        return false;
    }
    // The blurred map has half the sides of the edge map, and no depth.
    if (createRenderTarget(RTT_EdgePassMap_Blur, RTCF_Scale, 0.5f, 0.5f, 1, PF_RGBA4_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                           PF_UNKNOWN, false, false, m_bMultiResolution, false, false) == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to create RenderTarget RTT_EdgePassMap_Blur");
        return false;
    }
    return true;
}

// Repeats the two targets of initialize's deferred branch, with one float channel and no depth. If
// both run, the first pair is retired and pointers to it should be fetched again.
bool RenderTargetManager::initSSAORT()
{
    ZEPH_RT_CHECK(createRenderTarget(RTI_SSAO, RTCF_Scale, 1.0f, 1.0f, 1, PF_R16_FLOAT, PF_UNKNOWN, PF_UNKNOWN,
                                     PF_UNKNOWN, false, false, m_bMultiResolution, false, false));
    ZEPH_RT_CHECK(createRenderTarget(RTI_SSAOBlur, RTCF_Scale, 1.0f, 1.0f, 1, PF_R16_FLOAT, PF_UNKNOWN, PF_UNKNOWN,
                                     PF_UNKNOWN, false, false, m_bMultiResolution, false, false));
    return true;
}

bool RenderTargetManager::initVolumetricCloudRT()
{
    // An eighth of each side: 1920 by 1080 becomes 240 by 135.
    ZEPH_RT_CHECK(createRenderTarget(RTI_VolumetricCloud, RTCF_Scale, 0.125f, 0.125f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                     PF_UNKNOWN, PF_UNKNOWN, false, false, m_bMultiResolution, false, false));
    return true;
}

#undef ZEPH_RT_CHECK
}
