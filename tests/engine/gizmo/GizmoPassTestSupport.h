/*
 * Gives a gizmo pass its program, vertex layout and blend, rasterizer and depth state in one call,
 * so that tests can share a single configuration. The transform flag alone switches alpha blending
 * on and depth writes off; culling is off either way.
 */
#pragma once

#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <gtest/gtest.h>

namespace ZEPH
{
// The tess manager's set-up of a gizmo pass: the transform passes blend and leave depth alone.
template <typename Pass>
void prepareGizmoPass(Pass& pass, ShaderProgram* gizmoProgram, bool transform)
{
    // A failed ASSERT returns from this helper only, so the caller goes on with a pass that has
    // none of its state.
    ASSERT_NE(gizmoProgram, nullptr);
    pass.setShaderProgram(gizmoProgram);
    pass.initRenderInput(TessVertexLayouts::positionNormal());
    BlendState::BlendDesc blend;
    if (transform)
    {
        blend.blendEnable = true;
        blend.srcBlend = BlendState::BF_SRC_ALPHA;
        blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    }
    pass.initBlendState(blend);
    RasterizerState::RasterizerDesc rasterizer;
    rasterizer.cullMode = RasterizerState::CULL_NONE;
    pass.initRasterizerState(rasterizer);
    DepthStencilState::DepthStencilDesc depth;
    depth.writeDepth = !transform;
    pass.initDepthStencilStatePair(depth);
}
}
