/*
 * Draws the parts of transform gizmos in two depth-tested halves and holds the uniform locations
 * and depth states this takes. The shader program has to be set and the depth state pair made
 * before drawing, because the setters and draws below rely on both. beginTransformPass then puts
 * the rasterizer and blend state in place, and drawTransformShape walks a shape's parts, sending
 * its buffers through the render input once for each half.
 */
#include "engine/gizmo/GizmoPassBase.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace ZEPH
{
GizmoPassBase::~GizmoPassBase() { delete m_pDepthGreater; }

// The stored locations belong to this program alone, so a change of program has to come through
// here to look them up again.
void GizmoPassBase::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWorld = locate("matWorld");
    m_nMatView = locate("matView");
    m_nMatProj = locate("matProj");
    m_nLightPos = locate("lightPos");
    m_nObjectColor = locate("objectColor");
    m_nScale = locate("scale");
    m_nAlpha = locate("alpha");
}

void GizmoPassBase::initDepthStencilStatePair(const DepthStencilState::DepthStencilDesc& desc)
{
    DepthStencilState::DepthStencilDesc visible = desc;
    visible.depthEnable = true;
    visible.depthFunc = m_visibleFunc;
    // Copied from visible rather than desc so that it also has depth testing on; the two states
    // differ only in their comparison, and the caller's other settings reach both.
    DepthStencilState::DepthStencilDesc greater = visible;
    greater.depthFunc = RenderState::CF_GREATER;
    makeDepthStencilState(m_pDepthStencil, visible);
    makeDepthStencilState(m_pDepthGreater, greater);
}

void GizmoPassBase::setViewUniforms(const Matrix4& view, const Matrix4& projection, const Vector3& lightPos,
                                    float scale)
{
    setMatrix(m_nMatView, view);
    setMatrix(m_nMatProj, projection);
    setVector3(m_nLightPos, &lightPos);
    setFloat(m_nScale, scale);
}

void GizmoPassBase::setPartUniforms(const Matrix4& world, const Vector3& colour)
{
    setMatrix(m_nMatWorld, world);
    setVector3(m_nObjectColor, &colour);
}

void GizmoPassBase::setFloat(std::int32_t location, float value) const
{
    m_pProgram->setUniform(location, &value, SPT_FLOAT, 1);
}

void GizmoPassBase::beginTransformPass(Renderer& renderer)
{
    if (m_pRasterizer != nullptr)
    {
        RasterizerState::RasterizerDesc desc = m_pRasterizer->getDesc();
        desc.lineWidth = m_pRenderInput->bufferFloat;
        m_pRasterizer->setDesc(desc);
        renderer.setRasterizerState(m_pRasterizer);
    }
    renderer.setBlendState(m_pBlend);
}

void GizmoPassBase::drawTransformShape(Renderer& renderer, const GizmoTransformShape& shape, GPUBuffer* indexBuffer,
                                       const std::vector<bool>* visibility)
{
    setViewUniforms(shape.matView, shape.matProj, shape.lightPos, shape.scale);
    const auto parts = static_cast<std::int32_t>(shape.partMatrices.size());
    for (std::int32_t part = 1; part <= parts; ++part)
    {
        if (!shape.drawsPart(part))
            continue;
        // Parts count from 1 but the list from 0. A part past the end of the list counts as
        // hidden: with three parts and a list of {true, false}, only part 1 can be drawn.
        if (visibility != nullptr && (static_cast<std::size_t>(part) > visibility->size() || !(*visibility)[part - 1]))
            continue;
        renderer.setDepthStencilState(m_pDepthGreater);
        setPartUniforms(shape.partMatrices[part - 1], shape.partColour(static_cast<std::size_t>(part - 1)));
        setFloat(m_nAlpha, HiddenAlpha);
        uploadUniforms();
        drawShapeBuffers(renderer, shape, indexBuffer);
        renderer.setDepthStencilState(m_pDepthStencil);
        // World matrix and colour carry over from the hidden half; only the opacity changes, and
        // it needs its own upload before the second draw.
        setFloat(m_nAlpha, 1.0f);
        uploadUniforms();
        drawShapeBuffers(renderer, shape, indexBuffer);
    }
}

void GizmoPassBase::drawShapeBuffers(Renderer& renderer, const GizmoTransformShape& shape, GPUBuffer* indexBuffer)
{
    if (shape.vertexCount == 0 || shape.vertexBuffer == nullptr)
        return;
    m_pRenderInput->clearBuffers();
    m_pRenderInput->setBuffers(shape.vertexBuffer, GizmoTransformShape::VertexStride, indexBuffer, 2,
                               shape.lineWidth);
    // Set for each draw because the render input is shared, and the previous shape may have had
    // another count or topology.
    m_pRenderInput->vertexCount = shape.vertexCount;
    m_pRenderInput->topology = shape.topology;
    renderer.render(m_pRenderInput, true, false);
}
}
