#pragma once

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/tesspass/TessPassBase.h"

namespace ZEPH
{
// What the three gizmo passes share: every part is drawn twice, first where scene geometry lies
// in front of it (depth greater), then where nothing covers it (the pass's visible function),
// so hidden parts of a gizmo show through the scene.
class GizmoPassBase : public TessPassBase
{
public:
    // The transform passes draw the hidden half at this opacity.
    static constexpr float HiddenAlpha = 0.2f;

    void setShaderProgram(ShaderProgram* program);
    // Two states from the descriptor with depth testing on: the visible function and greater.
    void initDepthStencilStatePair(const DepthStencilState::DepthStencilDesc& desc);
    DepthStencilState* getDepthGreaterState() const { return m_pDepthGreater; }

protected:
    explicit GizmoPassBase(RenderState::ComparisonFunc visibleFunc) : m_visibleFunc(visibleFunc) {}
    ~GizmoPassBase();

    void setViewUniforms(const Matrix4& view, const Matrix4& projection, const Vector3& lightPos, float scale);
    void setPartUniforms(const Matrix4& world, const Vector3& colour);
    void setFloat(std::int32_t location, float value) const;
    // The rasterizer with the line width the render input kept from the last renderable drawn,
    // then the blend state.
    void beginTransformPass(Renderer& renderer);
    // Each part the shape shows (and visibility, when given, does not hide) twice.
    void drawTransformShape(Renderer& renderer, const GizmoTransformShape& shape, GPUBuffer* indexBuffer,
                            const std::vector<bool>* visibility);

    RenderState::ComparisonFunc m_visibleFunc;
    DepthStencilState* m_pDepthGreater = nullptr;
    std::int32_t m_nMatWorld = -1;
    std::int32_t m_nMatView = -1;
    std::int32_t m_nMatProj = -1;
    std::int32_t m_nLightPos = -1;
    std::int32_t m_nObjectColor = -1;
    std::int32_t m_nScale = -1;
    std::int32_t m_nAlpha = -1;

private:
    void drawShapeBuffers(Renderer& renderer, const GizmoTransformShape& shape, GPUBuffer* indexBuffer);
};
}
