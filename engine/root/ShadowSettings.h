#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
// The real-time shadow parameters with their accepted ranges. A change that moves the shadow
// camera calls the camera hook (the scene manager recomputes its shadow camera); a change of
// the shadow type (0 to 3, off included) switches the actor shader macros through the macro hook
// and then tells the shader-change listeners.
class ShadowSettings
{
public:
    enum ShadowType : std::int32_t
    {
        None = 0,
        Pcf = 1,
        PcfPoisson = 2,
        Csm = 3
    };

    using CameraHook = std::function<void()>;
    // (macro name, true to add it to every actor shader program, false to remove it).
    using MacroHook = std::function<void(const char* macro, bool add)>;
    using ShaderChangeListener = std::function<void(std::int32_t shadowType)>;

    void setCameraHook(CameraHook hook) { m_cameraHook = std::move(hook); }
    void setMacroHook(MacroHook hook) { m_macroHook = std::move(hook); }
    // A name registered already keeps its first listener.
    void addShaderChangeListener(const String& name, ShaderChangeListener listener);
    // An owner that goes removes its listener, so that no change reaches it afterwards.
    void removeShaderChangeListener(const String& name) { m_shaderChangeListeners.erase(name); }
    bool hasShaderChangeListener(const String& name) const { return m_shaderChangeListeners.count(name) != 0; }

    void setShadowType(std::int32_t type);
    std::int32_t getShadowType() const { return m_nShadowType; }

    void setEnableRealtimeShadow(float value) { m_fRealtimeShadow = value; }
    float getEnableRealtimeShadow() const { return m_fRealtimeShadow; }
    void setRealtimeShadowOpenMask(std::int32_t mask) { m_nOpenMask = mask; }
    std::int32_t getRealtimeShadowOpenMask() const { return m_nOpenMask; }
    bool isRealtimeShadowOpen(std::int32_t mask) const { return m_fRealtimeShadow > 0.0f && (mask & m_nOpenMask) != 0; }

    // Stored only within 0 to 10.
    void setRealtimeShadowIntensityLevel(float value);
    float getRealtimeShadowIntensityLevel() const { return m_fIntensityLevel; }
    // Where the switch and the intensity live, for shader parameters bound by address.
    const float* realtimeShadowAddress() const { return &m_fRealtimeShadow; }
    const float* intensityLevelAddress() const { return &m_fIntensityLevel; }
    // Stored only above 0.
    void setRealtimeShadowCamSizeLevel(float value);
    float getRealtimeShadowCamSizeLevel() const { return m_fCamSizeLevel; }
    // Stored only within 0 to 3.
    void setRealtimeShadowTexSizeLevel(std::int32_t level);
    std::int32_t getRealtimeShadowTexSizeLevel() const { return m_nTexSizeLevel; }
    void setRealtimeShadowPcfLevel(std::int32_t level) { m_nPcfLevel = level; }
    std::int32_t getRealtimeShadowPcfLevel() const { return m_nPcfLevel; }

    // With the highest-and-lowest-fixed switch on, the up level is held at or below the highest
    // level and the down level at or above the lowest.
    void setRealtimeShadowCamUpLevel(float value);
    float getRealtimeShadowCamUpLevel() const { return m_fCamUpLevel; }
    void setRealtimeShadowCamDownLevel(float value);
    float getRealtimeShadowCamDownLevel() const { return m_fCamDownLevel; }
    void setRealtimeShadowCamHighestLevel(std::int32_t level);
    std::int32_t getRealtimeShadowCamHighestLevel() const { return m_nCamHighestLevel; }
    void setRealtimeShadowCamLowestLevel(std::int32_t level);
    std::int32_t getRealtimeShadowCamLowestLevel() const { return m_nCamLowestLevel; }
    void setRealtimeShadowCamHighestAndLowestFixed(bool fixed) { m_bHighestAndLowestFixed = fixed; }
    bool getRealtimeShadowCamHighestAndLowestFixed() const { return m_bHighestAndLowestFixed; }

    void setRealtimeShadowCullFront(bool on) { m_bCullFront = on; }
    bool getRealtimeShadowCullFront() const { return m_bCullFront; }
    void setEnableActorReceiveShadow(float value) { m_fActorReceiveShadow = value; }
    float getEnableActorReceiveShadow() const { return m_fActorReceiveShadow; }

private:
    void cameraChanged() const;
    void applyMacro(const char* macro, bool add) const;

    std::int32_t m_nShadowType = None;
    float m_fRealtimeShadow = 0.0f;
    std::int32_t m_nOpenMask = 3;
    float m_fIntensityLevel = 0.25f;
    float m_fCamSizeLevel = 0.4f;
    std::int32_t m_nTexSizeLevel = 1;
    std::int32_t m_nPcfLevel = 0;
    float m_fCamUpLevel = 6.0f;
    float m_fCamDownLevel = 0.0f;
    std::int32_t m_nCamHighestLevel = 40;
    std::int32_t m_nCamLowestLevel = -20;
    bool m_bHighestAndLowestFixed = false;
    bool m_bCullFront = false;
    float m_fActorReceiveShadow = 0.0f;

    CameraHook m_cameraHook;
    MacroHook m_macroHook;
    std::map<String, ShaderChangeListener, std::less<String>, SA<std::pair<const String, ShaderChangeListener>>>
        m_shaderChangeListeners;
};
}
