#pragma once

#include "engine/model/ModelEntity.h"

#include <string>

namespace ZEPH
{
// Binds one parameter of a model material by name to its source: the entity's members (by
// address, so setters change the member only), its node's matrices, the scene manager's lights
// or a copy taken now. False for a name it does not know.
struct ModelParamSources
{
    static bool bind(Material& material, const std::string& name, ModelEntity& entity);
};
}
