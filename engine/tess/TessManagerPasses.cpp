// The tess manager's passes of a frame: endRender1 before the scene's render-queue groups,
// renderBetween after "Scene", endRender2 before "Effect", endRender3 last, and the depth-map
// pass of the shadow map.
#include "engine/debug/GPUTimerScope.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gizmo/GizmoRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue2.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/GlobalClearColor.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObject.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/WaterRenderQueue.h"
#include "engine/tesspass/WidgetRenderQueue.h"

namespace ZEPH
{
namespace
{
// The manager's passes draw without wireframe: it keeps no per-category flags.
constexpr std::uint8_t kNoWireframe = 0;
// Wave units a millisecond: a 16 ms frame moves the wave clock by 0.00016.
constexpr float kWaveSpeed = 0.00001f;
constexpr float kWaveWrap = 1000000.0f;

// While this switch is on, endRender1, renderOther and endRender3 leave the manager's own
// background and overlay objects undrawn; the queues are still drawn.
bool perCameraMode() { return TessRootSwitches::perCameraRenderGroup; }

Renderer* drawingRenderer() { return Renderer::current(); }

// The renderer is looked up anew for each object, and with no current renderer nothing is drawn.
void renderObject(TessObject* object)
{
    if (object != nullptr)
        if (Renderer* renderer = drawingRenderer())
            object->render(*renderer);
}

// A null queue is skipped, so a pass may name a slot that holds no queue.
template <typename Q>
void renderWith(Q* queue, const Matrix4* matrix)
{
    if (queue != nullptr)
        queue->render(kNoWireframe, matrix);
}

// Draws in the order of the given list, not of the slots, so the list decides what lies over what.
// The indices are not checked against N and must stay below it.
template <typename Q, std::size_t N>
void renderSlots(Q* (&slots)[N], std::initializer_list<std::int32_t> indices, const Matrix4* matrix)
{
    for (std::int32_t index : indices)
        renderWith(slots[index], matrix);
}

Vector4 vector4(const float (&values)[4]) { return Vector4(values[0], values[1], values[2], values[3]); }
Color color(const float (&values)[4]) { return Color(values[0], values[1], values[2], values[3]); }
// Keeps the first three of the four stored values, enough for a direction.
Vector3 vector3(const float (&values)[4]) { return Vector3(values[0], values[1], values[2]); }
}

// Copies the scene, light, fog and settings values into the two blocks m_sectionFrame and
// m_frameValues. Each drawing pass calls it before it draws, so a value changed between passes is
// picked up. With no scene manager or no root, the fields that come from it keep what they held
// before.
void TessManager::refreshFrameValues()
{
    TessSectionFrame& frame = m_sectionFrame;
    frame.tickCounter = m_nTickCounter;
    std::copy(std::begin(m_waveParams), std::end(m_waveParams), frame.waveParams);
    if (SceneManager* scene = SceneManager::Instance())
    {
        const SceneManager::FogBlock& fog = scene->fog();
        frame.fog[0] = vector4(fog.param);
        frame.fog[1] = vector4(fog.color);
        frame.fog[2] = vector4(fog.eyeWorldPosition);
        const SceneManager::LightBlock& lights = scene->lights();
        frame.brightness = color(lights.brightness);
        frame.lightDir = vector3(lights.mainLightDir);
        frame.lightColor = color(lights.mainLightColor);
        frame.lightSpaceMatrix = scene->shadowMatrices()[0];
        frame.shadowDepthTexture = scene->getShadowDepthTexture();
        frame.skyTexture = scene->getSkyState().skyTextureFrom;
        // The fog and the main light go into both blocks from the same source, so these copies
        // must follow the assignments to frame above; the second light and the ambient colour go
        // into m_frameValues alone.
        std::copy(std::begin(frame.fog), std::end(frame.fog), m_frameValues.fog);
        m_frameValues.mainLightDirection = frame.lightDir;
        m_frameValues.mainLightColor = frame.lightColor;
        m_frameValues.subLightDirection = vector3(lights.subLightDir);
        m_frameValues.subLightColor = color(lights.subLightColor);
        m_frameValues.ambient = color(lights.ambientColor);
    }
    if (const Root* root = Root::Instance())
    {
        const RenderSwitches& switches = root->getRenderSettings().switches();
        frame.useShadow = root->getRenderSettings().shadow().getEnableRealtimeShadow();
        frame.specular = switches.enableSpecular;
        // The settings give only the three colour parts; the water's alpha is fixed at 0.8 here.
        frame.waterColor = Color(switches.waterColor[0], switches.waterColor[1], switches.waterColor[2], 0.8f);
        frame.blockUVs = switches.enableRnederBlockUVs;
        frame.blockRender = switches.enableBlockRender;
        // Batches are counted only when both the frame profile and the detailed debug message are
        // on.
        frame.countBatches = switches.enableFrameProfile && switches.debugMessageDetail;
    }
    m_frameValues.firstPersonMatrix = storedMatrices[0];
    m_frameValues.enchantTextureMatrix1 = storedMatrices[1];
    m_frameValues.enchantTextureMatrix2 = storedMatrices[2];
}

// Walks the levels outside and the kinds inside: with kinds {6, 7}, level 0 draws 6 then 7 before
// level 1 draws anything. A queue sits at level * TessKindStride + kind, and since kind 13 is in
// use the stride must be at least 14 to keep the levels apart.
void TessManager::renderTessLevels(std::initializer_list<std::int32_t> kinds, const Matrix4* matrix)
{
    for (std::int32_t level = 0; level < QualityLevels; ++level)
        for (std::int32_t kind : kinds)
            if (TessRenderQueue* queue = m_queues.tess[level * TessKindStride + kind])
                queue->renderQueue(matrix);
}

// Stops at the first level whose queue of this kind holds something; a null queue counts as empty.
bool TessManager::tessLevelsQueued(std::int32_t kind) const
{
    for (std::int32_t level = 0; level < QualityLevels; ++level)
        if (const TessRenderQueue* queue = m_queues.tess[level * TessKindStride + kind])
            if (!queue->getRenderables().empty())
                return true;
    return false;
}

// Draws the opaque part of the frame: background objects, pure colour blocks, solid tess kinds,
// then the standard, effect and skinned queues. Each background object that is not a skybox is
// drawn in exactly one of the two object loops, whose conditions are opposites; a change to one
// needs the same change in the other.
void TessManager::endRender1(const Matrix4* matrix, bool drawBackgroundObjects)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "TessManager::endRender1");
    GPUTimerScope timing("TessManager::endRender1");
    // The eye position is updated first, because refreshFrameValues copies the one in the fog
    // block.
    if (SceneManager* scene = SceneManager::Instance())
        scene->updateEyePosition();
    refreshFrameValues();
    const bool background = drawBackgroundObjects && !perCameraMode();
    // What is drawn behind the scene waits for the opaque blocks, which then hide it from the
    // pixel work, unless a block kind that writes no depth is queued: that would not hide it.
    const bool behindAfterBlocks = !tessLevelsQueued(NoDepthSolidKind);
    // With behindAfterBlocks false this loop draws all background objects but the skybox. With it
    // true, those drawn behind the scene are held back for the loop after the solid blocks.
    if (background)
    {
        GPUTimerScope objects("PrevObj1");
        for (TessObject* object : m_backgroundObjects)
            if (object != nullptr && !object->isSkybox() && !(behindAfterBlocks && object->isDrawnBehindScene()))
                renderObject(object);
    }
    if (m_queues.pureColorBlock != nullptr)
        m_queues.pureColorBlock->render(matrix);
    {
        GPUTimerScope solid("TessSolid");
        renderTessLevels({0, 1, 2, 3, 4, NoDepthSolidKind}, matrix);
    }
    // The solid blocks have written their depth by now, so the depth test can reject pixels of
    // these objects that the blocks cover.
    if (background && behindAfterBlocks)
    {
        GPUTimerScope objects("BehindScene");
        for (TessObject* object : m_backgroundObjects)
            if (object != nullptr && !object->isSkybox() && object->isDrawnBehindScene())
                renderObject(object);
    }
    {
        GPUTimerScope standard("TessStandard");
        renderWith(m_queues.standard[0], matrix);
    }
    {
        GPUTimerScope fx("TessFx");
        renderSlots(m_queues.fx, {0, 1, 2}, matrix);
    }
    GPUTimerScope skin("TessSkin");
    renderSlots(m_queues.skined, {0, 1, 2}, matrix);
}

void TessManager::renderBetween(std::int32_t, bool draw)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "RenderBetween");
    GPUTimerScope timing("RenderBetween");
    if (!draw)
        return;
    // The skybox is left out of both loops of endRender1 and is drawn here only.
    for (TessObject* object : m_backgroundObjects)
        if (object != nullptr && object->isSkybox())
            renderObject(object);
}

// Moves the first two wave parameters by the same step; any others stay as they are.
void TessManager::advanceWaveClock(float milliseconds)
{
    for (std::size_t k = 0; k < 2; ++k)
    {
        m_waveParams[k] += milliseconds * kWaveSpeed;
        // A value that reaches 1000000 drops by 2000000 and goes on from -1000000, so the clock
        // stays below the limit.
        if (m_waveParams[k] >= kWaveWrap)
            m_waveParams[k] -= 2.0f * kWaveWrap;
    }
}

void TessManager::endRender2(const Matrix4* matrix)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "TessManager::endRender2");
    GPUTimerScope timing("TessManager::endRender2");
    {
        ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "RenderWater");
        GPUTimerScope water("RenderWater");
        // The clock moves once a frame, here, and before the refresh, since refreshFrameValues
        // copies the wave parameters that the water is to use. Without a root the waves stand
        // still.
        if (const Root* root = Root::Instance())
            advanceWaveClock(static_cast<float>(root->getFrameStatistics().getLastFrameTime()));
        refreshFrameValues();
        for (std::int32_t level = 0; level < QualityLevels; ++level)
            for (std::int32_t kind = 0; kind < WaterKinds; ++kind)
                if (WaterRenderQueue* queue = m_queues.water[level * WaterKindStride + kind])
                    queue->renderQueue(matrix);
    }
    {
        GPUTimerScope transparent("TessTransparent");
        for (std::int32_t level = 0; level < QualityLevels; ++level)
        {
            // These three kinds are drawn twice. Their set-up pairs a state that writes depth but
            // no colour with an alternative that blends colour and only reads depth. This first
            // draw covers every level before any of them is blended, so that afterwards only the
            // nearest transparent surface adds colour, not the ones behind it.
            for (std::int32_t kind : {6, 7, 13})
            {
                TessRenderQueue* queue = m_queues.tess[level * TessKindStride + kind];
                if (queue == nullptr)
                    continue;
                queue->selectStates(false);
                queue->renderQueue(matrix);
                // The alternative states stay selected for the second draw of these kinds by
                // renderTessLevels below.
                queue->selectStates(true);
            }
        }
        renderSlots(m_queues.item, {0, 1}, matrix);
        // The second draw meets its own depth from the first, which is why the alternative depth
        // test is LESS_EQUAL: LESS would reject the equal values.
        renderTessLevels({6, 7, 8, 9, 10, 11, 13}, matrix);
    }
    {
        GPUTimerScope standard("TessStdTransparent");
        renderSlots(m_queues.standard, {1, 2, 3, 4, 5, 6}, matrix);
    }
    {
        GPUTimerScope other("TessRender2Other");
        renderOther(matrix);
    }
    // Sets the global clear colour to this frame's fog colour, so a later clear with it matches
    // the fog.
    if (const SceneManager* scene = SceneManager::Instance())
        GlobalClearColor::get() = color(scene->fog().color);
}

// The last part of endRender2. Later calls draw over earlier ones, above all those whose states
// ignore depth, so the order here is the layering: widgets and the first line queue at the bottom,
// the gizmos on top.
void TessManager::renderOther(const Matrix4* matrix)
{
    renderWith(m_queues.widget, matrix);
    if (m_queues.line[0] != nullptr)
        m_queues.line[0]->render(matrix);
    renderTessLevels({10}, matrix);
    renderSlots(m_queues.skined, {4, 5, 6}, matrix);
    renderSlots(m_queues.item, {2, 3, 4}, matrix);
    // Volumetric clouds are passed over here; endRender3 draws them.
    if (!perCameraMode())
        for (TessObject* object : m_overlayObjects)
            if (object != nullptr && !object->isVolumetricCloud())
                renderObject(object);
    renderWith(m_queues.enchantItem, matrix);
    renderWith(m_queues.enchantSkined, matrix);
    renderWith(m_queues.skined[3], matrix);
    for (std::int32_t k : {1, 2, 3})
        if (m_queues.line[k] != nullptr)
            m_queues.line[k]->render(matrix);
    renderWith(m_queues.skined[7], matrix);
    renderWith(m_queues.item[5], matrix);
    if (m_queues.gizmoTransform != nullptr)
        m_queues.gizmoTransform->render(kNoWireframe);
    if (m_queues.gizmo != nullptr)
        m_queues.gizmo->render(kNoWireframe);
    // This queue is emptied as soon as it is drawn, so what it shows must be queued again for the
    // next frame.
    if (m_queues.transparentGizmo != nullptr)
    {
        m_queues.transparentGizmo->render(kNoWireframe);
        m_queues.transparentGizmo->clearRenderables();
    }
}

// Ends the manager's frame with the volumetric clouds and the first font queue.
void TessManager::endRender3(const Matrix4* matrix)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "TessManager::endRender3");
    GPUTimerScope timing("TessManager::endRender3");
    refreshFrameValues();
    if (!perCameraMode())
        for (TessObject* object : m_overlayObjects)
            if (object != nullptr && object->isVolumetricCloud())
                renderObject(object);
    renderWith(m_queues.font[0], matrix);
    // Must stay last: the passes before it draw from these queues, and clearing sooner would take
    // away what they have yet to draw.
    clearRenderQueues();
}

// Draws the one depth-map kind at each level, from a queue of its own, so the normal passes and
// their states are not touched.
void TessManager::renderDepthMap(const Matrix4* matrix)
{
    refreshFrameValues();
    for (std::int32_t level = 0; level < QualityLevels; ++level)
        if (TessRenderQueue* queue = m_queues.tess[level * TessKindStride + DepthMapKind])
            queue->renderQueue(matrix);
}

// Unlike renderOther and endRender3, this visits every overlay object, whatever its type, and does
// not look at the per-camera switch.
void TessManager::renderOverlayObjectsExtraPass()
{
    for (TessObject* object : m_overlayObjects)
        if (object != nullptr)
            object->renderExtraPass();
}

// Hangs the passes on the hooks of the scene manager, shadow map and render stage manager. The two
// managers must exist when this runs: for one that does not, its hooks are simply not set.
void TessManager::connectScenePasses()
{
    // Looks the manager up at each call and captures nothing, so a hook holds no pointer that
    // could go stale. Before the queues are set up, or with no manager, the hook does nothing.
    const auto tess = [] {
        TessManager* manager = TessManager::Instance();
        return manager != nullptr && manager->isInitialised() ? manager : nullptr;
    };
    if (SceneManager* scene = SceneManager::Instance())
    {
        SceneManager::RenderHooks& hooks = scene->renderHooks();
        hooks.endRender1 = [tess](bool drawSkyObjects) {
            if (TessManager* manager = tess())
                manager->endRender1(nullptr, drawSkyObjects);
        };
        hooks.renderBetween = [tess](std::int32_t first, std::int32_t draw) {
            if (TessManager* manager = tess())
                manager->renderBetween(first, draw != 0);
        };
        hooks.endRender2 = [tess] {
            if (TessManager* manager = tess())
                manager->endRender2(nullptr);
        };
        hooks.endRender3 = [tess] {
            if (TessManager* manager = tess())
                manager->endRender3(nullptr);
        };
    }
    // These hooks are reached without an instance, so no null check is needed here.
    ShadowMap::hooks().tessShadowPass = [tess] {
        if (TessManager* manager = tess())
            manager->renderDepthMap(nullptr);
    };
    if (RenderStageManager* stages = RenderStageManager::Instance())
    {
        stages->hooks().renderVolumetricCloud = [tess] {
            if (TessManager* manager = tess())
                manager->renderOverlayObjectsExtraPass();
        };
    }
}
}
