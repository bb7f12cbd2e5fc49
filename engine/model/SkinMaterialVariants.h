#pragma once

#include "engine/model/ModelMaterialVariants.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
// The parameter layouts of the skinned entity's materials, kept as data: one row per render
// type, skinning mode and condition, in binding order, written as the model entity's rows are
// ("ui:" names only for user-interface actors). Rows of one render type and mode are tried in
// order; the first whose condition holds is bound.
struct SkinMaterialVariant
{
    std::int32_t renderType;
    bool cpuSkinning;
    ModelMaterialVariant::Condition condition;
    const char* params;
};

const std::vector<SkinMaterialVariant>& skinMaterialVariants();
// Null when no row serves the render type: such materials get no parameters from the entity.
const SkinMaterialVariant* findSkinMaterialVariant(std::int32_t renderType, bool cpuSkinning,
                                                   const ModelMaterialFlags& flags);
std::vector<std::string> skinMaterialParamNames(const SkinMaterialVariant& variant, bool isUiActor);
}
