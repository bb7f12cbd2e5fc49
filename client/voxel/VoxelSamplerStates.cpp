#include "client/voxel/VoxelSamplerStates.h"

#include "engine/render/Renderer.h"

namespace QUADRON
{
namespace
{
using Sampler = ZEPH::SamplerState;

// Anisotropy 16, an opaque black border and the whole LOD range, as both terrain samplers take.
const std::shared_ptr<Sampler>& madeOnce(std::shared_ptr<Sampler>& slot, Sampler::FilterOption minFilter,
                                         Sampler::FilterOption magFilter, Sampler::FilterOption mipFilter,
                                         Sampler::AddressMode uvMode)
{
    if (!slot && ZEPH::Renderer::current() != nullptr)
    {
        Sampler::SamplerDesc desc = Sampler::engineDesc();
        desc.minFilter = minFilter;
        desc.magFilter = magFilter;
        desc.mipFilter = mipFilter;
        desc.addrUMode = uvMode;
        desc.addrVMode = uvMode;
        desc.addrWMode = Sampler::AM_WRAP;
        slot = ZEPH::Renderer::current()->createSamplerState(desc);
    }
    return slot;
}
}

const std::shared_ptr<ZEPH::SamplerState>& terrainLayerSampler()
{
    static std::shared_ptr<Sampler> s_sampler;
    return madeOnce(s_sampler, Sampler::FO_LINEAR, Sampler::FO_POINT, Sampler::FO_POINT, Sampler::AM_WRAP);
}

const std::shared_ptr<ZEPH::SamplerState>& terrainShadowSampler()
{
    static std::shared_ptr<Sampler> s_sampler;
    return madeOnce(s_sampler, Sampler::FO_LINEAR, Sampler::FO_LINEAR, Sampler::FO_NONE, Sampler::AM_CLAMP);
}
}
