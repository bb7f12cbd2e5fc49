/*
 * Draws batched GUI geometry inside the 3-D scene in two passes over the same batches. The first
 * draws colour, tested against the depth buffer without writing it; the second writes depth alone.
 * The vertices are moved into the world on the CPU beforehand, and drawWorldPass borrows each
 * batch's material, changing its program, blend and depth state for one draw and then putting them
 * back.
 */
#include "engine/guirender/GUIRenderManager.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/ErrorReport.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
namespace
{
// The batch's vertices placed once under the world matrix (row vector, divided by w).
GUIRenderManager::Vertices placedUnder(const Matrix4& world, const GUIRenderManager::Vertices& vertices)
{
    // A copy is moved, so the batch keeps its own coordinates.
    GUIRenderManager::Vertices placed = vertices;
    for (GUIVertexDeclaration& vertex : placed)
    {
        const Vector3 p = world.transformPoint(Vector3(vertex.x, vertex.y, vertex.z));
        vertex.x = p.x;
        vertex.y = p.y;
        vertex.z = p.z;
    }
    return placed;
}
}

void GUIRenderManager::drawWorldPass(const Batch& batch, const Vertices& placed, bool depthPass)
{
    Material* material = batch.key.material.get();
    BlendState* blend = material->getBlendState();
    DepthStencilState* depth = material->getDepthState();
    if (material->getShaderProgram() == nullptr || blend == nullptr || depth == nullptr)
        return;
    // Taken before the switch, because this name is what restores the material at the end. A
    // program named "X" is replaced by "XAlphaTest" for the draw.
    const String program = material->getShaderProgram()->getName();
    material->setShaderProgram(program + "AlphaTest", false);
    // The vertices are already in world space, so the scene camera's matrix stands in for the GUI
    // camera's during this draw.
    m_guiViewProjection = Camera::getActiveCamera()->getViewProjectionMatrix();
    const BlendState::BlendDesc savedBlend = blend->getDesc();
    const DepthStencilState::DepthStencilDesc savedDepth = depth->getDesc();
    DepthStencilState::DepthStencilDesc tested = savedDepth;
    tested.depthEnable = true;
    // With depth written in the colour pass, a quad could hide blended quads drawn after it at the
    // same or a greater depth.
    tested.writeDepth = depthPass;
    if (depthPass)
    {
        BlendState::BlendDesc noColour = savedBlend;
        noColour.colorWriteMask = BlendState::CMASK_NONE;
        material->setBlendState(noColour);
    }
    material->setDepthState(tested);
    drawGeometry(batch.key, placed, false);
    if (m_pGuiCamera != nullptr)
        m_guiViewProjection = m_pGuiCamera->getViewProjectionMatrix();
    material->setBlendState(savedBlend);
    material->setDepthState(savedDepth);
    material->setShaderProgram(program, false);
}

void GUIRenderManager::RenderWorldGUIAutoZ(const Matrix4& worldMatrix)
{
    CPUTimerScope scope("GUIRenderManager::RenderWorldGUIAutoZ");
    ListEmptier emptier(m_front);
    GenerateBatches(m_front);
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // Both passes draw the vertices placed once.
    std::map<const Batch*, Vertices> placed;
    for (const auto& [key, batch] : m_front.batches)
    {
        // A quad takes four vertices, so smaller batches get no entry. The batches' addresses
        // serve as keys, so the batch container must not change until both passes are done.
        if (batch.ready && !key.isCustomRenderTask && batch.vertices.size() > 3)
            placed.emplace(&batch, placedUnder(worldMatrix, batch.vertices));
    }
    for (const bool depthPass : {false, true})
    {
        // Starts afresh in each pass, because the scissor is ended after the previous one.
        Rect lastClip;
        for (const auto& [key, batch] : m_front.batches)
        {
            if (!batch.ready || key.isCustomRenderTask)
                continue;
            if (batch.vertices.size() <= 3)
            {
                // Reached in both passes, so one short batch is reported twice a call.
                reportError("Impossible to run this line. isCustomRenderTask:%d, vertices size:%d", 0,
                            static_cast<int>(batch.vertices.size()));
                continue;
            }
            if (key.clipRect != lastClip)
            {
                lastClip = key.clipRect;
                // A clip without width or height means no clipping here, not that nothing is
                // visible.
                if (lastClip.getWidth() != 0.0f && lastClip.getHeight() != 0.0f)
                    scissorToClip(lastClip);
                else
                    renderer->endScissor();
            }
            drawWorldPass(batch, placed[&batch], depthPass);
        }
        renderer->endScissor();
    }
}
}
