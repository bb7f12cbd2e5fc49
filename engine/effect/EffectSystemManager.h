#pragma once

#include "engine/util/Singleton.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class EffectController;
class EffectKeyFrame;
class EffectLayer;
class EffectMaterial;
class EffectParticleControllerSet;
class IElement;
class SamplerState;

// Through it every effect and effect element is made and destroyed. The element factories need
// no instance: readers and copies of layers, key frames and materials reach them directly.
class EffectSystemManager : public Singleton<EffectSystemManager>
{
public:
    EffectSystemManager() = default;
    ~EffectSystemManager() = default;
    EffectSystemManager(const EffectSystemManager&) = delete;
    EffectSystemManager& operator=(const EffectSystemManager&) = delete;

    // A layer of the kind with that type code; null for a code no kind answers.
    static EffectLayer* createLayer(std::uint32_t type);
    // A controller of the kind with that type code; the engine exception for any other code.
    static EffectController* createController(std::uint32_t type);
    static EffectController* cloneController(const EffectController* source);
    static EffectKeyFrame* createKeyFrame();
    static EffectKeyFrame* cloneKeyFrame(const EffectKeyFrame* source);
    static EffectMaterial* createMaterial();
    static EffectMaterial* cloneMaterial(const EffectMaterial* source);
    static EffectParticleControllerSet* createParticleControllerSet();
    static EffectParticleControllerSet* cloneParticleControllerSet(const EffectParticleControllerSet* source);
    // Null does nothing.
    static void destroyElement(IElement* element);

    // The sampler state every effect texture is drawn with; empty until the render resources
    // are set up.
    const std::shared_ptr<SamplerState>& getEffectSamplerState() const { return m_pEffectSamplerState; }
    void setEffectSamplerState(std::shared_ptr<SamplerState> sampler) { m_pEffectSamplerState = std::move(sampler); }

private:
    std::shared_ptr<SamplerState> m_pEffectSamplerState;
};
}
