#include "engine/effect/EffectSystemManager.h"

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/exception/Exception.h"

namespace ZEPH
{
namespace
{
// Type codes of the layer kinds, 1 to 18, and of the controller kinds, 1 to 14: each entry
// makes an empty object of its kind, or is null while the kind is not built.
using LayerMaker = EffectLayer* (*)();
using ControllerMaker = EffectController* (*)();
constexpr LayerMaker kLayerMakers[19] = {};
constexpr ControllerMaker kControllerMakers[15] = {};
}

EffectLayer* EffectSystemManager::createLayer(std::uint32_t type)
{
    if (type >= std::size(kLayerMakers) || kLayerMakers[type] == nullptr)
        return nullptr;
    return kLayerMakers[type]();
}

EffectController* EffectSystemManager::createController(std::uint32_t type)
{
    if (type >= std::size(kControllerMakers) || kControllerMakers[type] == nullptr)
        __ZephThrowException("Error: no supperted controller type!", __FILE__, __LINE__);
    return kControllerMakers[type]();
}

EffectController* EffectSystemManager::cloneController(const EffectController* source)
{
    if (source == nullptr)
        return nullptr;
    EffectController* controller = createController(static_cast<std::uint32_t>(source->getControllerType()));
    source->copyAttributesTo(controller);
    return controller;
}

EffectKeyFrame* EffectSystemManager::createKeyFrame()
{
    return new EffectKeyFrame();
}

EffectKeyFrame* EffectSystemManager::cloneKeyFrame(const EffectKeyFrame* source)
{
    if (source == nullptr)
        return nullptr;
    EffectKeyFrame* keyFrame = createKeyFrame();
    source->copyTo(keyFrame);
    return keyFrame;
}

EffectMaterial* EffectSystemManager::createMaterial()
{
    return new EffectMaterial();
}

EffectMaterial* EffectSystemManager::cloneMaterial(const EffectMaterial* source)
{
    if (source == nullptr)
        return nullptr;
    EffectMaterial* material = createMaterial();
    source->copyAttributesTo(material);
    return material;
}

EffectParticleControllerSet* EffectSystemManager::createParticleControllerSet()
{
    return new EffectParticleControllerSet();
}

EffectParticleControllerSet* EffectSystemManager::cloneParticleControllerSet(const EffectParticleControllerSet* source)
{
    if (source == nullptr)
        return nullptr;
    EffectParticleControllerSet* set = createParticleControllerSet();
    source->copyTo(set);
    return set;
}

void EffectSystemManager::destroyElement(IElement* element)
{
    delete element;
}
}
