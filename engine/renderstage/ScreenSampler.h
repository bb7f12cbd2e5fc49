#pragma once

#include "engine/render/SamplerState.h"

namespace ZEPH
{
// The sampler of a full-screen read: no mipmaps, clamped at the edges, filtered as given.
inline SamplerState::SamplerDesc screenSampler(SamplerState::FilterOption filter)
{
    SamplerState::SamplerDesc desc;
    desc.minFilter = filter;
    desc.magFilter = filter;
    desc.mipFilter = SamplerState::FO_NONE;
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    return desc;
}
}
