#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
// The parameter layouts of the model entity's materials, kept as data: one row per render type
// and condition, its parameter names in binding order. In a row's text a name with the prefix
// "ui:" is bound only for user-interface actors, and "ui:lights" stands for "viewPos",
// "ambient", "mainLightDir", "mainLightColor", "subLightDir" and "subLightColor".
struct ModelMaterialVariant
{
    // Which flags of the entity a row asks for; rows of one render type are tried in order.
    enum class Condition
    {
        Always,
        AOMap,
        NoiseEdge,
        NotFullLighting,
        Pbr,
        PbrAndFullLighting,
        FullLighting,
    };

    std::int32_t renderType;
    Condition condition;
    // The actor manager's noise texture goes on unit 4 before the parameters.
    bool noiseTexture;
    const char* params;
};

// What the row choice looks at.
struct ModelMaterialFlags
{
    bool aoMap = false;
    bool noiseEdge = false;
    bool fullLighting = false;
    bool pbr = false;
};

bool modelConditionHolds(ModelMaterialVariant::Condition condition, const ModelMaterialFlags& flags);
const std::vector<ModelMaterialVariant>& modelMaterialVariants();
// The first row of the render type whose condition holds; null for the plain clone.
const ModelMaterialVariant* findModelMaterialVariant(std::int32_t renderType, const ModelMaterialFlags& flags);
// The row's names in binding order, the UI-only ones only for a UI actor.
std::vector<std::string> modelMaterialParamNames(const ModelMaterialVariant& variant, bool isUiActor);
}
