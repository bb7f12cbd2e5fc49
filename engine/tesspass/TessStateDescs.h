#pragma once

#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/SamplerState.h"

namespace ZEPH
{
// The state descriptors the tess queues are made from: the defaults of the engine's material
// files and the few shapes the set-up table varies.
namespace TessStateDescs
{
// Off, ONE, ZERO, ADD for colour and alpha, every channel written.
BlendState::BlendDesc blend();
// Blending on with the given colour and alpha factors.
BlendState::BlendDesc blendOn(BlendState::BlendFactor src, BlendState::BlendFactor dst,
                              BlendState::BlendFactor srcAlpha, BlendState::BlendFactor dstAlpha);
// SRC_ALPHA, INV_SRC_ALPHA for colour and alpha.
BlendState::BlendDesc alphaBlend();
// Depth only: blending off and no colour channel written.
BlendState::BlendDesc noColourWrite();
// Test on with LESS and write; stencil off.
DepthStencilState::DepthStencilDesc depthStencil();
DepthStencilState::DepthStencilDesc depth(RenderState::ComparisonFunc func, bool write);
DepthStencilState::DepthStencilDesc depthTestOff(bool write);
// FILL, smooth, BACK, line width 1.
RasterizerState::RasterizerDesc rasterizer();
RasterizerState::RasterizerDesc cull(RasterizerState::CullMode mode);
// LINEAR in all three filters, WRAP, anisotropy 16, NEVER, border (0, 0, 0, 1), LOD -1000 to 4.
SamplerState::SamplerDesc sampler();
// Minification and magnification filter, mip filter, and the U and V address mode.
SamplerState::SamplerDesc sampler(SamplerState::FilterOption filter, SamplerState::FilterOption mip,
                                  SamplerState::AddressMode address);
// Linear, no mip, CLAMP: the second and shadow samplers.
SamplerState::SamplerDesc clampedLinear();
}
}
