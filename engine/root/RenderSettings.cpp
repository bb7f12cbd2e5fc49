/*
 * Applies the settings whose change has a side effect, a limit or a dependence on another setting.
 * Quality and deferred changes run their hook first and raise the change counter last, so a reader
 * that sees a new count finds the hook's work done.
 */
#include "engine/root/RenderSettings.h"

#include "engine/thread/ThreadRespondLimits.h"

#include <algorithm>

namespace ZEPH
{
RenderSettings::RenderSettings() : m_lodThresholds({0.1f, 0.05f, 0.02f, 0.01f})
{
}

void RenderSettings::onQualityChanged()
{
    // The hook still sees the cull values of the previous level, which are replaced below.
    if (m_qualityHook)
        m_qualityHook();
    ++m_nChangeCounter;
    const bool low = m_nCurQualityLevel == 0;
    m_fScreenSpaceCullStartDis = low ? m_world.screenSpaceCullStartDisLow : m_world.screenSpaceCullStartDisHigh;
    m_fScreenSpaceCullRatioSQ = low ? m_world.screenSpaceCullRatioSQLow : m_world.screenSpaceCullRatioSQHigh;
}

void RenderSettings::noteQualityChangeForRenderScale()
{
    if (m_bKeepRenderScaleOnQualityChange)
        return;
    // The first call that gets here is taken as the start-up quality and only clears the flag;
    // later calls request the rebuild.
    if (m_bStartingUp)
        m_bStartingUp = false;
    else
        m_bRenderScaleChanged = true;
}

void RenderSettings::setDeferredRendering(bool on)
{
    // Setting the same value again neither runs the hook nor raises the counter.
    if (on == m_bDeferredRendering)
        return;
    m_bDeferredRendering = on;
    if (m_deferredHook)
        m_deferredHook(on);
    ++m_nChangeCounter;
}

std::int32_t RenderSettings::getRenderLevel(float ratio) const
{
    if (!m_bLodEnabled)
        return 0;
    // The search runs from the smallest default threshold upwards: ratio 0.03 exceeds 0.01 and
    // 0.02 but not 0.05, so the level is 2.
    for (std::size_t i = m_lodThresholds.size(); i > 0; --i)
    {
        if (ratio <= m_lodThresholds[i - 1])
            return static_cast<std::int32_t>(i);
    }
    return 0;
}

void RenderSettings::setGMDownSampleScale(std::int32_t choice)
{
    static constexpr float kScales[] = {2.0f, 1.5f, 1.2f};
    if (choice >= 0 && choice < 3)
        m_fGMDownSampleScale = kScales[choice];
}

void RenderSettings::changePureColorBlockDistance(float delta)
{
    m_fPureColorBlockDistance = std::max(m_fPureColorBlockDistance + delta, 0.0f);
}

void RenderSettings::setThreadRespondEventMaxNum(std::int32_t count)
{
    ThreadRespondLimits::setMaxEventCount(count);
}

void RenderSettings::setMaxEventsHandleTime(std::int32_t milliseconds)
{
    ThreadRespondLimits::setMaxHandleMilliseconds(milliseconds);
}

void RenderSettings::updateStrengths(float seconds)
{
    if (m_switches.enableVignette)
    {
        if (m_fVignetteStrength < m_switches.vignetteStrengthMax)
            m_fVignetteStrength += seconds;
        return;
    }
    if (m_fVignetteStrength > 0.0f)
        m_fVignetteStrength -= seconds;
    // A last step may pass zero, as 0.010 - 0.016 = -0.006, and is set back here.
    if (m_fVignetteStrength <= 0.0f)
        m_fVignetteStrength = 0.0f;
}
}
