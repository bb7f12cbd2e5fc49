#pragma once

#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// The actor manager's pass materials of skinned entities: the skinned forms read the bone rows,
// the static forms draw the entity's CPU-skinned buffers. The actor manager fills them when it
// loads its built-in materials; entities find them through current(). A pass whose template is
// missing builds no renderables. Main thread only.
class SkinPassTemplates
{
public:
    SkinPassTemplates() { s_pCurrent = this; }
    ~SkinPassTemplates()
    {
        if (s_pCurrent == this)
            s_pCurrent = nullptr;
    }
    SkinPassTemplates(const SkinPassTemplates&) = delete;
    SkinPassTemplates& operator=(const SkinPassTemplates&) = delete;

    static SkinPassTemplates* current() { return s_pCurrent; }
    // The current set's template in that slot; null without a set.
    static Material* find(Ref<Material> SkinPassTemplates::*slot)
    {
        return s_pCurrent != nullptr ? (s_pCurrent->*slot).get() : nullptr;
    }

    Ref<Material> skinXray;
    Ref<Material> skinEdge;
    Ref<Material> skinEdgeWithDepth;
    Ref<Material> skinEdgeDepth;
    Ref<Material> skinGhost;
    Ref<Material> staticEdge;
    Ref<Material> staticEdgeWithDepth;
    Ref<Material> staticEdgeDepth;
    Ref<Material> staticGhost;

private:
    static inline SkinPassTemplates* s_pCurrent = nullptr;
};
}
