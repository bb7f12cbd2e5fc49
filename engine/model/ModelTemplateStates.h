#pragma once

#include <cstdint>

namespace ZEPH
{
class Material;

// The template's program (sort key recomputed), its blend, depth-stencil and rasterizer states
// and its sampler states of the first samplerUnits units, into a material an entity built.
void takeTemplateStates(Material& material, const Material& source, std::int32_t samplerUnits);
}
