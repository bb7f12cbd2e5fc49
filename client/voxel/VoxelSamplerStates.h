#pragma once

#include "engine/render/SamplerState.h"

#include <memory>

namespace QUADRON
{
// The terrain's two sampler states, each made once a process (null while there is no renderer):
// the layer array's (linear minification, point magnification and mips, wrapping) and the
// shadow map's in the block materials (linear, no mips, clamped on U and V).
const std::shared_ptr<ZEPH::SamplerState>& terrainLayerSampler();
const std::shared_ptr<ZEPH::SamplerState>& terrainShadowSampler();
}
