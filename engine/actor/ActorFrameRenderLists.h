#pragma once

#include <vector>

namespace ZEPH
{
class EffectSystem;
class ModelEntity;

// What an actor draws this frame: its update fills the lists, its render submits and empties
// them, so nothing an actor stopped showing is drawn a frame late.
struct ActorFrameRenderLists
{
    struct Entry
    {
        ModelEntity* entity = nullptr;
        bool transparent = false;
    };

    std::vector<Entry> skins;
    std::vector<ModelEntity*> childMeshes;
    std::vector<Entry> staticMeshes;
    std::vector<EffectSystem*> pluginEffects;
    std::vector<EffectSystem*> equipEffects;

    // The entity lists; the effects stay.
    void clearMeshes()
    {
        skins.clear();
        childMeshes.clear();
        staticMeshes.clear();
    }
};
}
