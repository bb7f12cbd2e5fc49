#pragma once

namespace ZEPH
{
class ModelEntity;
class RenderQueue;

// What a merged entity takes of its source entity: the render type, the colours, bloom and
// brightness, the overlay, shadow and shininess, and the drawing values of the lit programs.
void copyMergeEntityLook(ModelEntity& source, ModelEntity& entity);

// The actors' "Scene" queue, or the scene manager's without an actor manager; null without both.
RenderQueue* mergeActorSceneQueue();
}
