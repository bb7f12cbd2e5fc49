#pragma once

#include "engine/render/SamplerState.h"

namespace ZEPH
{
// The sampler every unit of a material template and every texture of a material file starts
// from: linear filters with linear mips, wrap addressing, anisotropy 16, an opaque black border
// and LODs -1000 to 1000 (the render core's own descriptor default is plainer).
inline SamplerState::SamplerDesc materialSamplerDefaults()
{
    SamplerState::SamplerDesc desc;
    desc.mipFilter = SamplerState::FO_LINEAR;
    desc.maxAnisotropy = 16;
    desc.borderColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    desc.minLOD = -1000;
    return desc;
}
}
