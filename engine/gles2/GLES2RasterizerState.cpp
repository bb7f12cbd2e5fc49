/*
 * Turns a rasterizer description into GL culling, winding, depth bias, scissor and line width
 * state. Construction and setDesc check the description and store it without touching GL; active
 * sends it later. There it is compared with the last description the current renderer reports, and
 * calls go out only for the differences.
 */
#include "engine/gles2/GLES2RasterizerState.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/render/Renderer.h"

namespace ZEPH
{
GLES2RasterizerState::GLES2RasterizerState(const RasterizerDesc& desc) : RasterizerState(desc)
{
    check(desc);
    m_frontFace = desc.frontFaceCCW ? GL_CCW : GL_CW;
}

void GLES2RasterizerState::setDesc(const RasterizerDesc& desc)
{
    // Checked before anything is stored, so a throw leaves the earlier description and winding in
    // place.
    check(desc);
    m_desc = desc;
    m_frontFace = desc.frontFaceCCW ? GL_CCW : GL_CW;
}

void GLES2RasterizerState::check(const RasterizerDesc& desc)
{
    if (desc.polygonMode != PM_FILL)
        __ZephThrowException("GLES2Renderer only support polygon fill mode [PM_FILL]. Check polygonMode property.",
                             __FILE__, __LINE__);
    if (desc.shadeModel != SM_GOURAND)
        __ZephThrowException("GLES2Renderer only support smooth shading [SM_SMOOTH]. Check shadeModel property.",
                             __FILE__, __LINE__);
}

// Both the switch and the face are set, since the last state may have had culling off or the other
// face.
void GLES2RasterizerState::applyCullMode() const
{
    switch (m_desc.cullMode)
    {
    case CULL_NONE:
        GL::Disable(GL_CULL_FACE);
        break;
    case CULL_FRONT:
        GL::Enable(GL_CULL_FACE);
        GL::CullFace(GL_FRONT);
        break;
    case CULL_BACK:
        GL::Enable(GL_CULL_FACE);
        GL::CullFace(GL_BACK);
        break;
    }
}

void GLES2RasterizerState::applyPolygonOffset() const
{
    // The switch goes off only when both values are 0: a factor of 0 with a bias of 2 still needs
    // the offset.
    if (m_desc.depthBiasFactor != 0.0f || m_desc.depthBias != 0.0f)
        GL::Enable(GL_POLYGON_OFFSET_FILL);
    else
        GL::Disable(GL_POLYGON_OFFSET_FILL);
    GL::PolygonOffset(m_desc.depthBiasFactor, m_desc.depthBias);
}

void GLES2RasterizerState::applyScissorSwitch() const
{
    if (m_desc.scissorEnable)
        GL::Enable(GL_SCISSOR_TEST);
    else
        GL::Disable(GL_SCISSOR_TEST);
}

void GLES2RasterizerState::active()
{
    const Renderer* renderer = Renderer::current();
    const RasterizerDesc* last = renderer != nullptr ? renderer->getLastRasterizerDesc() : nullptr;
    if (last == nullptr)
    {
        // The line width waits for a state to compare with: GL's own 1.0 holds until then.
        applyCullMode();
        GL::FrontFace(m_frontFace);
        applyPolygonOffset();
        applyScissorSwitch();
        return;
    }
    // Going from CULL_BACK to CULL_NONE with all else equal costs a single Disable call.
    if (last->cullMode != m_desc.cullMode)
        applyCullMode();
    if (last->lineWidth != m_desc.lineWidth)
        GL::LineWidth(m_desc.lineWidth);
    if (last->frontFaceCCW != m_desc.frontFaceCCW)
        GL::FrontFace(m_frontFace);
    if (last->depthBiasFactor != m_desc.depthBiasFactor || last->depthBias != m_desc.depthBias)
        applyPolygonOffset();
    if (last->scissorEnable != m_desc.scissorEnable)
        applyScissorSwitch();
}
}
