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

// The sampler of the anti-aliasing and the edge outline, set as a complete description: the
// screen sampler, wrapped in W, anisotropy 16, an opaque black border, any level of detail.
inline SamplerState::SamplerDesc completeScreenSampler()
{
    SamplerState::SamplerDesc desc = screenSampler(SamplerState::FO_LINEAR);
    desc.addrWMode = SamplerState::AM_WRAP;
    desc.maxAnisotropy = 16;
    desc.cmpFunc = SamplerState::CF_NEVER;
    desc.borderColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    desc.minLOD = -1000;
    desc.maxLOD = 1000;
    desc.mipLODBias = 0.0f;
    return desc;
}
}
