/*
 * Draws a cloud layer as opaque coloured quads split over fixed-size subsets, each with its own
 * CPU vertices and vertex buffer. The base's addQuad calls writeQuad, which picks the subset from
 * the running quad count; endPolygon copies the filled part of each subset to its buffer, and
 * render issues the draws. Unlike the base's version, beginPolygon releases nothing, so a rebuild
 * reuses the memory, buffers and render input of the last one.
 */
#include "engine/tess/TessObjectCloud.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kCloudQuadBytes = TessObject_Cloud::VertexSize * 4;
}

TessObject_Cloud::TessObject_Cloud(TessManager* owner, const String& name) : TessObject(owner, name)
{
    alphaBlend = true;
    depthTest = true;
}

// The base destructor knows only its own vertex buffer, so the subsets' buffers are released here.
TessObject_Cloud::~TessObject_Cloud()
{
    for (Subset& subset : m_subsets)
        GPUBuffer::delayRelease(std::exchange(subset.vertexBuffer, nullptr), "TessObject_Cloud");
}

void TessObject_Cloud::initMaterial()
{
    makeMaterial("MaterialTessCloud", "Tess_Cloud");
    addViewParams(*getMaterial(), true, true);
}

void TessObject_Cloud::beginPolygon()
{
    m_nQuadCount = 0;
    // Room for 65536 quads, or 32 full subsets, keeps addQuad from growing the base's vertex array
    // up to that count; this class stores its vertices in the subsets instead.
    m_nQuadCapacity = LayerCapacity;
    m_nVertexSize = VertexSize;
    m_boundingBox.setEmpty();
    for (Subset& subset : m_subsets)
        subset.quadCount = 0;
    m_pLastSubset = nullptr;
}

void TessObject_Cloud::writeQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    // Quad 5000 goes to subset 5000 / 2048 = 2, slot 5000 - 4096 = 904, at byte 904 * 64 = 57856.
    // The count rises by one a quad, so one new subset at a time is enough.
    const std::size_t index = m_nQuadCount / SubsetQuads;
    if (index >= m_subsets.size())
    {
        Subset& added = m_subsets.emplace_back();
        // Allocated zeroed and uploaded at full size, so that endPolygon can later overwrite any
        // leading part of the buffer.
        added.vertices.reset(new std::uint8_t[std::size_t(SubsetQuads) * kCloudQuadBytes]());
        if (Renderer* renderer = Renderer::current())
        {
            Buffer data(SubsetQuads * kCloudQuadBytes, added.vertices.get(), false);
            added.vertexBuffer = renderer->createVertexBuffer(TessGPUBuffers::DynamicUsage, data);
        }
    }
    // emplace_back may move the subsets, so the reference is taken after it and m_pLastSubset is
    // renewed on every write.
    Subset& subset = m_subsets[index];
    writeQuadPositions(subset.vertices.get() + std::size_t(m_nQuadCount % SubsetQuads) * kCloudQuadBytes, VertexSize, a,
                       b, c, d);
    ++subset.quadCount;
    m_pLastSubset = &subset;
}

void TessObject_Cloud::setQuadColors(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    if (m_pLastSubset == nullptr || m_pLastSubset->quadCount == 0)
        return;
    // quadCount already includes the quad just written, hence the minus one. The colour follows 12
    // bytes of position: in the third quad, the second corner's colour starts at 128 + 16 + 12 =
    // 156.
    std::uint8_t* quad = m_pLastSubset->vertices.get() + std::size_t(m_pLastSubset->quadCount - 1) * kCloudQuadBytes;
    const std::uint32_t colours[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        std::memcpy(quad + i * VertexSize + 12, &colours[i], 4);
}

void TessObject_Cloud::endPolygon()
{
    for (Subset& subset : m_subsets)
    {
        if (subset.quadCount == 0 || subset.vertexBuffer == nullptr)
            continue;
        // In place: the buffer keeps the size of a full subset.
        subset.vertexBuffer->updateSubData(0, std::uint32_t(subset.quadCount) * kCloudQuadBytes, subset.vertices.get());
    }
    Renderer* renderer = Renderer::current();
    // One render input serves all subsets and later rebuilds. Its buffers and counts are set in
    // render, subset by subset.
    if (renderInput != nullptr || renderer == nullptr)
        return;
    renderInput = renderer->createRenderInput(TessVertexLayouts::coloured(), m_pProgram);
    if (renderInput != nullptr)
        renderInput->topology = wireframe ? RenderInput::LineList : RenderInput::TriangleList;
}

void TessObject_Cloud::render(Renderer& renderer)
{
    if (!canDraw() || m_nQuadCount == 0)
        return;
    Material& material = *getMaterial();
    // These states replace those from applyRenderStates before each draw of the layer, so
    // alphaBlend, noColourWrite and the depth flags do not change its look. Culling still follows
    // doubleSided.
    BlendState::BlendDesc blend = blendDescOf(material);
    blend.blendEnable = false;
    blend.srcBlend = BlendState::BF_ONE;
    blend.dstBlend = BlendState::BF_ZERO;
    blend.colorWriteMask = BlendState::CMASK_ALL;
    material.setBlendState(blend);
    DepthStencilState::DepthStencilDesc depth = depthDescOf(material);
    depth.depthEnable = true;
    depth.depthFunc = RenderState::CF_LESS;
    depth.writeDepth = true;
    material.setDepthState(depth);
    if (!material.active())
        return;
    for (const Subset& subset : m_subsets)
    {
        if (subset.quadCount == 0)
            continue;
        renderInput->clearBuffers();
        renderInput->setBuffers(subset.vertexBuffer, VertexSize, quadIndexBuffer(), 2);
        renderInput->vertexCount = std::uint32_t(subset.quadCount) * 4;
        renderInput->indexCount = std::uint32_t(subset.quadCount) * indicesPerQuad();
        renderer.render(renderInput, true, false);
    }
}
}
