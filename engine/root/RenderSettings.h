#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/root/RenderSwitches.h"
#include "engine/root/ShadowSettings.h"
#include "engine/root/WorldRenderSettings.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZEPH
{
// The engine's one store of render and quality settings, read by the renderer, the render
// stages, the scene, the actors and the block renderer through the root. Settings with side
// effects or limits have setters here; the plain ones are the fields of switches(). Changes
// that readers must notice (quality, deferred rendering) raise the change counter.
class RenderSettings
{
public:
    using QualityHook = std::function<void()>;
    using DeferredHook = std::function<void(bool deferred)>;

    RenderSettings();

    ShadowSettings& shadow() { return m_shadow; }
    const ShadowSettings& shadow() const { return m_shadow; }
    RenderSwitches& switches() { return m_switches; }
    const RenderSwitches& switches() const { return m_switches; }
    WorldRenderSettings& world() { return m_world; }
    const WorldRenderSettings& world() const { return m_world; }

    // Called on a quality change before the counter rises (actors, batch materials).
    void setQualityHook(QualityHook hook) { m_qualityHook = std::move(hook); }
    // Called when deferred rendering switches (the render stages).
    void setDeferredHook(DeferredHook hook) { m_deferredHook = std::move(hook); }

    void setCurQualityLevel(std::int32_t level) { m_nCurQualityLevel = level; }
    std::int32_t getCurQualityLevel() const { return m_nCurQualityLevel; }
    // Takes the screen-space cull values of the current quality level (0 low, else high).
    void onQualityChanged();

    void setDeferredRendering(bool on);
    bool getDeferredRendering() const { return m_bDeferredRendering; }
    std::uint64_t getChangeCounter() const { return m_nChangeCounter; }

    float getScreenSpaceCullStartDis() const { return m_fScreenSpaceCullStartDis; }
    float getScreenSpaceCullRatioSQ() const { return m_fScreenSpaceCullRatioSQ; }
    // The client scene runs the screen-space test only while this is on.
    void setEnableScreenSpaceCull(bool on) { m_switches.enableScreenSpaceCull = on; }
    bool getEnableScreenSpaceCull() const { return m_switches.enableScreenSpaceCull; }
    // No limit until the game's settings are copied in.
    float getPartModelViewDistance() const { return m_world.partModelViewDistance; }

    // The level of detail of a screen ratio: the index (from 1) of the last threshold that the
    // ratio does not exceed, 0 above every threshold or with the level-of-detail switch off.
    std::int32_t getRenderLevel(float ratio) const;
    void setEnableLod(bool on) { m_bLodEnabled = on; }
    bool getEnableLod() const { return m_bLodEnabled; }
    void setLodThresholds(std::vector<float, SA<float>> thresholds) { m_lodThresholds = std::move(thresholds); }
    const std::vector<float, SA<float>>& getLodThresholds() const { return m_lodThresholds; }

    // 0, 1 and 2 choose the scales 2.0, 1.5 and 1.2; other values leave the scale.
    void setGMDownSampleScale(std::int32_t choice);
    float getGMDownSampleScale() const { return m_fGMDownSampleScale; }

    // The distance moves by delta and never goes below 0.
    void changePureColorBlockDistance(float delta);
    float getPureColorBlockDistance() const { return m_fPureColorBlockDistance; }

    // Distortion follows a request to switch it on only where the effect system can draw it.
    void setDistortionSupported(bool supported) { m_bDistortionSupported = supported; }
    void setEnableDistortion(bool on) { m_bDistortion = on && m_bDistortionSupported; }
    bool getEnableDistortion() const { return m_bDistortion; }

    // The render targets are rebuilt at the resolution of the new quality, except for the
    // quality set while the engine starts (its targets are made for it) and while the start-up
    // switch keeps the resolution.
    void setKeepRenderScaleOnQualityChange(bool keep) { m_bKeepRenderScaleOnQualityChange = keep; }
    void noteQualityChangeForRenderScale();
    void setRenderScaleChanged(bool changed) { m_bRenderScaleChanged = changed; }
    bool isRenderScaleChanged() const { return m_bRenderScaleChanged; }

    // The main thread's answer limits of the engine threads.
    static void setThreadRespondEventMaxNum(std::int32_t count);
    static void setMaxEventsHandleTime(std::int32_t milliseconds);

    // The vignette follows its switch by the frame's seconds: up to its maximum while enabled,
    // down to exactly 0 while disabled.
    void updateStrengths(float seconds);
    float getVignetteStrength() const { return m_fVignetteStrength; }

private:
    ShadowSettings m_shadow;
    RenderSwitches m_switches;
    WorldRenderSettings m_world;
    QualityHook m_qualityHook;
    DeferredHook m_deferredHook;

    std::int32_t m_nCurQualityLevel = 0;
    bool m_bDeferredRendering = false;
    std::uint64_t m_nChangeCounter = 0;
    float m_fScreenSpaceCullStartDis = 12.0f;
    float m_fScreenSpaceCullRatioSQ = 300.0f;
    bool m_bLodEnabled = false;
    std::vector<float, SA<float>> m_lodThresholds;
    float m_fGMDownSampleScale = 2.0f;
    float m_fPureColorBlockDistance = 45.0f;
    float m_fVignetteStrength = 0.0f;
    bool m_bDistortionSupported = false;
    bool m_bDistortion = false;
    bool m_bKeepRenderScaleOnQualityChange = false;
    bool m_bStartingUp = true;
    bool m_bRenderScaleChanged = false;
};
}
