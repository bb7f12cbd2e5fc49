#include "engine/tesspass/TessStateDescs.h"

namespace ZEPH::TessStateDescs
{
BlendState::BlendDesc blend() { return BlendState::BlendDesc(); }

BlendState::BlendDesc blendOn(BlendState::BlendFactor src, BlendState::BlendFactor dst,
                              BlendState::BlendFactor srcAlpha, BlendState::BlendFactor dstAlpha)
{
    BlendState::BlendDesc desc;
    desc.blendEnable = true;
    desc.srcBlend = src;
    desc.dstBlend = dst;
    desc.srcAlphaBlend = srcAlpha;
    desc.dstAlphaBlend = dstAlpha;
    return desc;
}

BlendState::BlendDesc alphaBlend()
{
    return blendOn(BlendState::BF_SRC_ALPHA, BlendState::BF_INV_SRC_ALPHA, BlendState::BF_SRC_ALPHA,
                   BlendState::BF_INV_SRC_ALPHA);
}

BlendState::BlendDesc noColourWrite()
{
    BlendState::BlendDesc desc;
    desc.colorWriteMask = BlendState::CMASK_NONE;
    return desc;
}

DepthStencilState::DepthStencilDesc depthStencil() { return DepthStencilState::DepthStencilDesc(); }

DepthStencilState::DepthStencilDesc depth(RenderState::ComparisonFunc func, bool write)
{
    DepthStencilState::DepthStencilDesc desc;
    desc.depthFunc = func;
    desc.writeDepth = write;
    return desc;
}

DepthStencilState::DepthStencilDesc depthTestOff(bool write)
{
    DepthStencilState::DepthStencilDesc desc;
    desc.depthEnable = false;
    desc.writeDepth = write;
    return desc;
}

RasterizerState::RasterizerDesc rasterizer() { return RasterizerState::RasterizerDesc(); }

RasterizerState::RasterizerDesc cull(RasterizerState::CullMode mode)
{
    RasterizerState::RasterizerDesc desc;
    desc.cullMode = mode;
    return desc;
}

SamplerState::SamplerDesc sampler()
{
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.mipFilter = SamplerState::FO_LINEAR;
    // The block and item atlases of GL ES 2 pack their sprites in cells of 16 pixels: past level
    // 4 a texel would average neighbouring sprites (the far grass darkened by its neighbours), so
    // no level is read beyond it, nor from the texture arrays of GL ES 3, which then agree.
    desc.maxLOD = 4;
    return desc;
}

SamplerState::SamplerDesc sampler(SamplerState::FilterOption filter, SamplerState::FilterOption mip,
                                  SamplerState::AddressMode address)
{
    SamplerState::SamplerDesc desc = sampler();
    desc.minFilter = filter;
    desc.magFilter = filter;
    desc.mipFilter = mip;
    desc.addrUMode = address;
    desc.addrVMode = address;
    return desc;
}

SamplerState::SamplerDesc clampedLinear()
{
    return sampler(SamplerState::FO_LINEAR, SamplerState::FO_NONE, SamplerState::AM_CLAMP);
}
}
