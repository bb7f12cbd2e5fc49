#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace ZEPH
{
class EffectController;
class EffectKeyFrame;
class EffectLayer;
class EffectMaterial;
class EffectParticleControllerSet;
class EffectSystem;
class IElement;
class SamplerState;

// Through it every effect and effect element is made and destroyed. It keeps the effects by
// instance name and reads each effect file once into a template that new instances copy. The
// element factories need no instance: readers and copies of layers, key frames and materials
// reach them directly. Main thread.
class EffectSystemManager : public Singleton<EffectSystemManager>
{
public:
    // Both maps own their values; names compare as plain byte strings.
    using EffectSystemMap = std::map<String, EffectSystem*, std::less<String>, SA<std::pair<const String, EffectSystem*>>>;
    using LayerMaker = EffectLayer* (*)();

    EffectSystemManager() = default;
    // Deletes what is left, as destroyAllEffectTemplates and destroyAllEffectSystems do.
    ~EffectSystemManager();
    EffectSystemManager(const EffectSystemManager&) = delete;
    EffectSystemManager& operator=(const EffectSystemManager&) = delete;

    // A new instance of the file's template under a name not yet taken; null, logged and shown,
    // for a taken name, and null when the file cannot be read. The caller starts it.
    EffectSystem* createEffectSystem(const String& name, const String& fileName, bool isUI);
    // Null for a name not registered, the empty name among them.
    EffectSystem* getEffectSystem(const String& name) const;
    // The cached template; never loads.
    EffectSystem* getEffectTemplate(const String& fileName) const;
    // Reads the file now into a template and caches it, even when the file turns out damaged.
    // Null, logged and shown unless a download was started, when the file is missing.
    EffectSystem* parseEffectTemplate(const String& fileName);
    // Null does nothing, nor does a second call while a destroy event is pending. A system that
    // still prepares on the running stream thread is deleted later by a destroy event.
    void destroyEffectSystem(EffectSystem* system);
    // True when there was at least one.
    bool destroyAllEffectTemplates();
    // Every registered system but those with the keep flag, which their owners destroy.
    void destroyAllEffectSystems();

    // The render side's readiness; the renderables and GPU states come with it.
    void initRenderer() { m_bRendererReady = true; }
    void unInitRenderer() { m_bRendererReady = false; }
    bool isRendererReady() const { return m_bRendererReady; }
    void setEnableDistortion(bool enable) { m_bEnableDistortion = enable; }
    bool getEnableDistortion() const { return m_bEnableDistortion; }

    // A layer of the kind with that type code; null for a code no kind answers.
    static EffectLayer* createLayer(std::uint32_t type);
    // Lets a kind outside the built-in table answer a code (tools and tests); null withdraws it.
    static void setLayerMaker(std::uint32_t type, LayerMaker maker);
    static EffectLayer* cloneLayer(const EffectLayer* source);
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
    String resolveFileName(const String& fileName) const;
    // Names in the 260-byte message buffer of the box, cut at 259 characters.
    static void reportError(const char* format, const String& name);

    bool m_bRendererReady = false;
    bool m_bEnableDistortion = false;
    EffectSystemMap m_effectSystems;
    EffectSystemMap m_templates;
    std::shared_ptr<SamplerState> m_pEffectSamplerState;
};
}
