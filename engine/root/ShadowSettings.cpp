/*
 * Checks and stores new shadow values, then passes the change on at once through the hooks. The
 * value is stored before a hook runs, so a hook that reads the settings back sees the new one.
 * Most setters return early on a value they refuse or already hold, which spares the scene manager
 * a needless recompute.
 */
#include "engine/root/ShadowSettings.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr const char* kPcf = "USE_SHADOW_PCF";
constexpr const char* kPcfPoisson = "USE_SHADOW_PCF_POISSON";
constexpr const char* kCsm = "USE_SHADOW_CSM";
}

void ShadowSettings::addShaderChangeListener(const String& name, ShaderChangeListener listener)
{
    m_shaderChangeListeners.emplace(name, std::move(listener));
}

void ShadowSettings::setShadowType(std::int32_t type)
{
    // Setting the current type again touches neither the macros nor the listeners.
    if (type == m_nShadowType)
        return;
    m_nShadowType = type;

    const char* chosen = nullptr;
    switch (type)
    {
    case Pcf:
        chosen = kPcf;
        break;
    case PcfPoisson:
        chosen = kPcfPoisson;
        break;
    case Csm:
        chosen = kCsm;
        break;
    default:
        break;
    }
    // The chosen macro goes on before the others come off. From Pcf to Csm, USE_SHADOW_CSM is
    // added, then USE_SHADOW_PCF_POISSON and USE_SHADOW_PCF are removed; None adds nothing and
    // removes all three.
    if (chosen != nullptr)
        applyMacro(chosen, true);
    for (const char* macro : {kCsm, kPcfPoisson, kPcf})
    {
        // Compares addresses, not text; this works because both sides come from the same three
        // constants.
        if (macro != chosen)
            applyMacro(macro, false);
    }
    // Off is a change of shader too: what was drawn shadowed must be told to stop.
    if (chosen == nullptr && type != None)
        return;

    // An empty listener is a programming error and throws std::bad_function_call.
    for (const auto& [name, listener] : m_shaderChangeListeners)
        listener(type);
}

void ShadowSettings::setRealtimeShadowIntensityLevel(float value)
{
    // NaN fails both comparisons, so it too leaves the old level in place.
    if (value >= 0.0f && value <= 10.0f)
        m_fIntensityLevel = value;
}

void ShadowSettings::setRealtimeShadowCamSizeLevel(float value)
{
    if (value <= 0.0f || value == m_fCamSizeLevel)
        return;
    m_fCamSizeLevel = value;
    cameraChanged();
}

void ShadowSettings::setRealtimeShadowTexSizeLevel(std::int32_t level)
{
    if (level < 0 || level > 3 || level == m_nTexSizeLevel)
        return;
    m_nTexSizeLevel = level;
    cameraChanged();
}

void ShadowSettings::setRealtimeShadowCamUpLevel(float value)
{
    // Clamped before the comparison: with the switch on and a highest level of 40, asking for 55
    // stores 40, and asking again calls no hook.
    if (m_bHighestAndLowestFixed)
        value = std::min(value, static_cast<float>(m_nCamHighestLevel));
    if (value == m_fCamUpLevel)
        return;
    m_fCamUpLevel = value;
    cameraChanged();
}

void ShadowSettings::setRealtimeShadowCamDownLevel(float value)
{
    if (m_bHighestAndLowestFixed)
        value = std::max(value, static_cast<float>(m_nCamLowestLevel));
    if (value == m_fCamDownLevel)
        return;
    m_fCamDownLevel = value;
    cameraChanged();
}

void ShadowSettings::setRealtimeShadowCamHighestLevel(std::int32_t level)
{
    m_nCamHighestLevel = level;
    cameraChanged();
}

void ShadowSettings::setRealtimeShadowCamLowestLevel(std::int32_t level)
{
    m_nCamLowestLevel = level;
    cameraChanged();
}

void ShadowSettings::cameraChanged() const
{
    // Without a hook the new value is simply stored.
    if (m_cameraHook)
        m_cameraHook();
}

void ShadowSettings::applyMacro(const char* macro, bool add) const
{
    if (m_macroHook)
        m_macroHook(macro, add);
}
}
