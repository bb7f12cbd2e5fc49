/*
 * Sets up an alpha-blended material and a vertex buffer as large as a full store, then copies the
 * collected triangles into that buffer when a queued task runs. Without a renderer the constructor
 * stops after the material, leaving the buffer and the render input empty, which drawing checks
 * for. The store is the state shared by adding and drawing, and it is emptied after each drawing
 * attempt, whether or not something was drawn.
 */
#include "engine/guiimage/GUIRenderIrregular.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kVertexStride = sizeof(IrregularTriangleStore::Vertex);
constexpr std::uint32_t kVertexBufferUsage = 6;

const RenderInput::VertexElements& irregularVertexElements()
{
    // Has to match IrregularTriangleStore::Vertex: 12 bytes of position, then 4 of colour, 16 in
    // all.
    static const RenderInput::VertexElements s_elements{{GUIVertexDeclaration::VS_POSITION, PF_RGB32_FLOAT},
                                                        {GUIVertexDeclaration::VS_COLOR, PF_RGBA8_UNORM}};
    return s_elements;
}
}

GUIRenderIrregular::GUIRenderIrregular()
{
    m_material = Material::create("MaterialGuiIrregular");
    m_material->setShaderProgram("Irregular");
    m_material->updateSortKey();
    if (BlendState* state = m_material->getBlendState())
    {
        BlendState::BlendDesc desc = state->getDesc();
        desc.blendEnable = true;
        desc.srcBlend = BlendState::BF_SRC_ALPHA;
        desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        // Coverage builds up without passing one: with both terms summed, source alpha 0.5 over
        // target alpha 0.5 gives 0.5 * 0.5 + 0.5 = 0.75.
        desc.srcAlphaBlend = BlendState::BF_INV_DST_ALPHA;
        desc.dstAlphaBlend = BlendState::BF_ONE;
        m_material->setBlendState(desc);
    }
    m_material->clearShaderParams(1);
    m_material->addShaderParam("matWVP", SPT_MAT4, &m_worldViewProjection, 1, 0);
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    const Buffer none(VertexBytes, const_cast<IrregularTriangleStore::Vertex*>(m_store.vertices()), false);
    // The custom deleter passes the buffer to delayRelease instead of deleting it on the spot.
    m_pVertexBuffer.reset(renderer->createVertexBuffer(kVertexBufferUsage, none),
                          [](GPUBuffer* buffer) { GPUBuffer::delayRelease(buffer, "GUIRenderIrregular vertices"); });
    m_pRenderInput.reset(renderer->createRenderInput(irregularVertexElements(), m_material->getShaderProgram()));
}

GUIRenderIrregular::~GUIRenderIrregular()
{
    // The input was given the raw buffer pointer, so it goes first; the members' own order would
    // destroy the buffer before it.
    m_pRenderInput.reset();
    m_pVertexBuffer.reset();
}

void GUIRenderIrregular::installInRenderManager()
{
    GUIRenderManager::SetIrregularRendererFactory([] { Singleton<GUIRenderIrregular>::create(); });
}

void GUIRenderIrregular::AddTriangleToBuffer(const Vector3& centre, const Color& colour,
                                             const IrregularTriangleStore::Points& points)
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    if (!m_store.addTriangleFan(centre, colour, points) || renderManager == nullptr)
        return;
    // The task captures this, so the instance must outlive the tasks it has queued.
    renderManager->AddCustomRenderTask(Rect(), [this] { drawTriangles(); });
}

void GUIRenderIrregular::drawTriangles()
{
    Renderer* renderer = Renderer::current();
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    const std::int32_t count = m_store.getVertexCount();
    if (m_store.getTriangleCount() > 0 && renderer != nullptr && renderManager != nullptr && m_pVertexBuffer &&
        m_pRenderInput && m_material)
    {
        // Only the used part is sent: two polygons of four points make 8 triangles, 24 vertices
        // and 384 bytes.
        const Buffer bytes(std::uint32_t(count) * kVertexStride, const_cast<IrregularTriangleStore::Vertex*>(m_store.vertices()),
                           false);
        m_pVertexBuffer->updateData(0, bytes);
        RenderInput& input = *m_pRenderInput;
        input.clearBuffers();
        input.setVertexBuffer(m_pVertexBuffer.get(), kVertexStride);
        input.vertexCount = std::uint32_t(count);
        input.topology = RenderInput::TriangleList;
        input.referenceShaderProgram = m_material->getShaderProgram();
        // Written before active(), as matWVP was registered with this member's address.
        m_worldViewProjection = renderManager->GetGUIViewProjection();
        if (m_material->active())
            renderer->render(&input, true, false);
    }
    m_store.clear();
}
}
