/*
 * Helps set up the entities that draw merged actors: one function gives an entity the look of its
 * source, the other finds the render queue for the actors' scene drawing. Neither keeps any state.
 */
#include "engine/actor/MergeActorEntitySetUp.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
// Copies the values as they are at the call and sets up no link, so later changes to the source
// need another copy.
void copyMergeEntityLook(ModelEntity& source, ModelEntity& entity)
{
    entity.setRenderType(source.getRenderType());
    entity.setNaturalColor(source.getNaturalColor());
    entity.setCustomColor(source.getCustomColor());
    entity.setAlphaColor(source.getAlphaColor());
    entity.setUseBloom(source.getUseBloom());
    entity.setBrightness(source.getBrightness());
    entity.setLocalBrightnessScale(source.getLocalBrightnessScale());
    entity.setBrightnessScale(source.getBrightnessScale());
    entity.setOverlayColor(source.getOverlayColor());
    entity.setUseOverlayColorReplaceMode(source.getUseOverlayColorReplaceMode() != 0);
    entity.setReceiveRealShadow(source.getReceiveRealShadow());
    entity.setShininess(source.getShininess());
    const ModelEntity::DrawValues& from = source.drawValues();
    // The fields are assigned one by one, so any draw value not named here keeps what the entity
    // already had.
    ModelEntity::DrawValues& to = entity.changeDrawValues();
    to.specularColor = from.specularColor;
    to.specularCoef = from.specularCoef;
    to.specularStrength = from.specularStrength;
    to.reflect = from.reflect;
    to.reflectScale = from.reflectScale;
    to.reflectMaskTexture = from.reflectMaskTexture;
    to.edge = from.edge;
    to.edgeColor = from.edgeColor;
    to.originalColor = from.originalColor;
    to.roughness = from.roughness;
    to.metalness = from.metalness;
}

RenderQueue* mergeActorSceneQueue()
{
    // An existing actor manager decides alone: its answer is returned even if null, without trying
    // the scene manager.
    if (const ActorManager* actors = ActorManager::Instance())
        return actors->getRenderQueue(ActorRenderQueue::Scene);
    const SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getRenderQueue("Scene") : nullptr;
}
}
