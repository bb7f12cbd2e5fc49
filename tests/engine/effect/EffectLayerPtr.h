#pragma once

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystemManager.h"

#include <memory>

// A layer made by the effect system manager, handed back to it when the test lets go.
struct EffectLayerDeleter
{
    void operator()(ZEPH::EffectLayer* layer) const { ZEPH::EffectSystemManager::destroyElement(layer); }
};
using LayerPtr = std::unique_ptr<ZEPH::EffectLayer, EffectLayerDeleter>;
