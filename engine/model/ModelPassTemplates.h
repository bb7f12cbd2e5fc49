#pragma once

#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// The template materials of the model entities' effect passes. The actor manager fills them
// when it loads its built-in materials; the entities below it find them through current().
// A pass whose template is missing builds no renderables. Main thread only.
class ModelPassTemplates
{
public:
    ModelPassTemplates() { s_pCurrent = this; }
    ~ModelPassTemplates()
    {
        if (s_pCurrent == this)
            s_pCurrent = nullptr;
    }
    ModelPassTemplates(const ModelPassTemplates&) = delete;
    ModelPassTemplates& operator=(const ModelPassTemplates&) = delete;

    // The live set, null when none exists.
    static ModelPassTemplates* current() { return s_pCurrent; }

    Ref<Material> xray;
    Ref<Material> edge;
    Ref<Material> edgeWithDepth;
    Ref<Material> edgeDepth;
    Ref<Material> ghost;

private:
    static inline ModelPassTemplates* s_pCurrent = nullptr;
};
}
