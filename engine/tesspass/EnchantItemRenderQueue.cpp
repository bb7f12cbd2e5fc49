/*
 * Draws enchanted item meshes, choosing for each the render input that matches its vertex stride.
 * The base class runs the frame: it calls beginEnchantedFrame once, then drawEnchanted for each
 * record after uploading that record's uniforms. setShaderProgram has to come first, as it makes
 * the coloured input and finds the sampler.
 */
#include "engine/tesspass/EnchantItemRenderQueue.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tesspass/TessVertexLayouts.h"

namespace ZEPH
{
namespace
{
void deleteRenderInput(RenderInput*& input)
{
    if (input != nullptr)
        input->clearBuffers();
    delete input;
    input = nullptr;
}
}

EnchantItemRenderQueue::~EnchantItemRenderQueue()
{
    deleteRenderInput(m_pColouredInput);
}

void EnchantItemRenderQueue::setShaderProgram(ShaderProgram* program)
{
    EnchantedRenderQueue::setShaderProgram(program);
    m_nTexSampler = locate("texSampler");
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // The input is made for one program, so a new program needs a new one.
    deleteRenderInput(m_pColouredInput);
    m_pColouredInput = renderer->createRenderInput(TessVertexLayouts::item(), program);
}

void EnchantItemRenderQueue::beginEnchantedFrame(const Matrix4* viewProjection)
{
    beginLitFrame(viewProjection);
    setSampler(m_nTexSampler, 0);
}

RenderInput* EnchantItemRenderQueue::renderInputFor(std::uint32_t stride) const
{
    // A mesh that never set its stride is taken as the declared layout.
    if (stride == 0 || stride == ItemRenderable::EnchantVertexStride)
        return m_pRenderInput;
    if (stride == ColouredVertexStride)
        return m_pColouredInput;
    return nullptr;
}

void EnchantItemRenderQueue::drawEnchanted(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe)
{
    const ItemRenderMesh* mesh = renderable->mesh;
    if (mesh == nullptr || mesh->quadCount == 0)
        return;
    // Stride 0 or 32 gives the declared input, 36 the coloured one, and 40, say, null.
    RenderInput* input = renderInputFor(mesh->vertexStride);
    if (input == nullptr)
    {
        // Logged once per queue, or the same mesh would fill the log every frame.
        if (!m_bUnknownStrideLogged)
            ZEPH_LOG_ERROR("EnchantItemRenderQueue: no vertex layout of %u bytes; the mesh is not drawn",
                           mesh->vertexStride);
        m_bUnknownStrideLogged = true;
        return;
    }
    bindChangedTexture(renderer, 0, renderable->texture, m_pLastTexture);
    // A stride of 0 must become the real 32 here too, as the draw steps through the vertices by
    // it.
    const std::uint32_t stride = mesh->vertexStride != 0 ? mesh->vertexStride : ItemRenderable::EnchantVertexStride;
    drawQuads(renderer, *input, mesh->vertexBuffer, stride, mesh->indexBuffer, 2, mesh->quadCount, wireframe);
}
}
