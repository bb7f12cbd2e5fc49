#pragma once

#include <cstdint>

namespace ZEPH
{
class Material;

// Every sampler unit a material has.
constexpr std::int32_t TemplateSamplerUnits = 16;

// The template's program (sort key recomputed), its blend, depth-stencil and rasterizer states
// and its sampler states of the first samplerUnits units, into a material an entity built.
void takeTemplateStates(Material& material, const Material& source, std::int32_t samplerUnits);
}
