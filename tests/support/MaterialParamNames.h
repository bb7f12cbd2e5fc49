#pragma once

#include "engine/rendercore/Material.h"

#include <string>
#include <vector>

namespace TestSupport
{
// The names of the material's parameters in their order.
inline std::vector<std::string> paramNames(const ZEPH::Material& material)
{
    std::vector<std::string> names;
    for (const auto& param : material.getShaderParams())
        names.emplace_back(param.name.c_str());
    return names;
}
}
