#pragma once

#include "engine/math/Vector4.h"
#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
class EffectLayer;
class EffectParticle;
class ModelEntity;
class SceneNode;

// What the model and skin layers give the entities they build, in the order an entity takes it.
struct EffectEntityBuild
{
    bool transparent = false;
    bool highQuality = false;
    bool sky = false;
    SceneNode* node = nullptr;
    Vector4 brightness{1.0f, 1.0f, 1.0f, 1.0f};
    float ambientOffset = 0.0f;
    const char* label = "";
};

// The material (kept as made when null), render type 3 or 0, quality level and sky flag.
void applyEffectEntityLooks(ModelEntity& entity, const Ref<Material>& material, const EffectEntityBuild& build);
// The node, the renderables (for the layer's effect: its window flag), bloom from the layer's
// material, brightness, ambient offset and the textures under the build's label.
void finishEffectEntity(ModelEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build);

// (0.6, 0.6, 0.6, 1) unless high, then the scene's colour given.
Vector4 effectEntityBrightness(bool high, const float* sceneColour);
// The record's uniform scale, position and orientation, brought up to date.
void placeNodeAtRecord(SceneNode& node, const EffectParticle& record);
// Through the parent when there is one; the pointer is cleared.
void destroyEffectNode(SceneNode* parent, SceneNode*& node);
}
