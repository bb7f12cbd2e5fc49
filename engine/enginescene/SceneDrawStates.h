#pragma once

#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"

namespace ZEPH
{
// The states of the scene's own flat drawables (grass, scene images): both faces drawn, depth
// tested less-or-equal, stencil off.
inline RasterizerState::RasterizerDesc twoSidedRasterizer()
{
    RasterizerState::RasterizerDesc desc;
    desc.cullMode = RasterizerState::CULL_NONE;
    return desc;
}

inline DepthStencilState::DepthStencilDesc lessEqualDepth(bool writeDepth)
{
    DepthStencilState::DepthStencilDesc desc;
    desc.writeDepth = writeDepth;
    desc.depthFunc = RenderState::CF_LESS_EQUAL;
    return desc;
}
}
