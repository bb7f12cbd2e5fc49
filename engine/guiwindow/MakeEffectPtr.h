#pragma once

#include "engine/memory/String.h"

#include <memory>

namespace ZEPH
{
class EffectSystem;
class SceneNode;

// The shared effect of a GUI window and its scene node. When the last reference goes (the window
// and the draw tasks that show it) the effect is stopped, unprepared and destroyed through the
// effect system manager, and its node destroyed, unless the manager or the scene had already
// taken them down.
struct MakeEffectPtr
{
    struct EffectDeleter
    {
        String name;
        SceneNode* node = nullptr;
        std::weak_ptr<const SceneNode> nodeLifetime;

        void operator()(EffectSystem* effect) const;
    };

    // Null for a null effect.
    static std::shared_ptr<EffectSystem> make(EffectSystem* effect, SceneNode* node);
};
}
