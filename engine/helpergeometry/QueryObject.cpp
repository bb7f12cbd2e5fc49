/*
 * Collects coloured vertices and optional 16-bit indices on the CPU, turns them into static GPU
 * buffers and draws them at a scene node's place. The order is begin(), then position() with
 * colour() after each vertex and index() as needed, then end(), which builds the render input.
 * Nothing appears until a node is attached too, since draw() takes the world matrix from it. The
 * blend, depth and cull setters each store their value and write all the material's states again
 * through applyStates().
 */
#include "engine/helpergeometry/QueryObject.h"

#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kStaticUsage = 1;
constexpr float kQueryPi = 3.14159265358979f;

// Makes room for one more entry: a new array 100 entries longer, the used ones copied over.
template <typename T>
void growQueryArray(std::unique_ptr<T[]>& array, std::uint32_t used, std::uint32_t& capacity)
{
    // Full or not yet allocated: with capacity 100, the entry at index 99 still fits, and the next
    // call finds used at 100 and moves to an array of 200.
    if (used < capacity && array != nullptr)
        return;
    std::unique_ptr<T[]> grown(new T[capacity + QueryObject::GrowthStep]);
    if (array != nullptr)
        std::copy(array.get(), array.get() + used, grown.get());
    array = std::move(grown);
    capacity += QueryObject::GrowthStep;
}

GPUBuffer* staticBuffer(Renderer& renderer, std::uint32_t type, const void* bytes, std::uint32_t size)
{
    Buffer data(size, const_cast<void*>(bytes), false);
    return renderer.createBuffer(type, kStaticUsage, data);
}
}

QueryObject::QueryObject(const String& name, QueryObjectManager* manager)
    : m_pManager(manager), m_pMaterial(Material::create("MaterialQueryObject")), m_strName(name)
{
    // Without a manager or its program the material gets no shared program here, and draw() skips
    // an object whose material has none.
    if (ShaderProgram* program = manager != nullptr ? manager->getShaderProgram() : nullptr)
        m_pMaterial->setSharedProgram(program);
    m_pMaterial->addShaderParam("worldMat", SPT_MAT4, Matrix4::IDENTITY.m, 1, 0);
    // The parameter reads the camera's own matrix: made without a camera, the object keeps the
    // identity and is never drawn, since its camera handle stays expired.
    const Camera* camera = Camera::getActiveCamera();
    if (camera != nullptr)
        m_camera = camera->getLifetimeHandle();
    else
        ZEPH_LOG_WARNING("QueryObject %s made without an active camera: it will not be drawn", name.c_str());
    const float* viewProjection = camera != nullptr ? camera->getViewProjectionMatrix().m : Matrix4::IDENTITY.m;
    m_pMaterial->addShaderParam("viewProjMat", SPT_MAT4, viewProjection, 1, 0);
    applyStates();
}

QueryObject::~QueryObject() { releaseGpuData(); }

void QueryObject::releaseGpuData()
{
    // The render input lets go of the buffers before it is deleted; they are released separately
    // below.
    if (m_pRenderInput != nullptr)
        m_pRenderInput->clearBuffers();
    delete m_pRenderInput;
    m_pRenderInput = nullptr;
    // The exchange nulls the member as it hands the buffer over, so a repeated call, as when end()
    // follows clear(), cannot release the same buffer twice.
    GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "QueryObject");
    GPUBuffer::delayRelease(std::exchange(m_pIndexBuffer, nullptr), "QueryObject");
}

void QueryObject::begin(std::int32_t kind, float lineWidth)
{
    // Drops the previous shape, GPU data included, so an object can be begun again and again.
    clear();
    m_nVertexSize = sizeof(SimplePrimitiveVertex);
    m_nKind = kind;
    m_fLineWidth = lineWidth;
    m_pVertices.reset(new SimplePrimitiveVertex[GrowthStep]);
    m_pIndices.reset(new std::uint16_t[GrowthStep]);
    m_nVertexCapacity = GrowthStep;
    m_nIndexCapacity = GrowthStep;
    m_nVertexCount = 0;
    m_nIndexCount = 0;
    m_bBegun = true;
    m_bIndexed = false;
    m_boundingBox.setEmpty();
}

void QueryObject::clear()
{
    // Before the first begin() there is nothing to drop. m_bBegun stays set afterwards; it is the
    // null vertex array that makes end() return early after a clear().
    if (!m_bBegun)
        return;
    m_pVertices.reset();
    m_pIndices.reset();
    m_nVertexCount = m_nIndexCount = 0;
    m_nVertexCapacity = m_nIndexCapacity = 0;
    m_nVertexSize = 0;
    releaseGpuData();
    m_boundingBox.setEmpty();
}

void QueryObject::position(const Vector3& point)
{
    growQueryArray(m_pVertices, m_nVertexCount, m_nVertexCapacity);
    SimplePrimitiveVertex& vertex = m_pVertices[m_nVertexCount++];
    // The array's new entries may hold anything, so the vertex is reset before its coordinates are
    // set; colour() can then change its colour.
    vertex = SimplePrimitiveVertex();
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.z = point.z;
    m_boundingBox.mergePoint(point);
}

void QueryObject::colour(const Color& value)
{
    const std::uint32_t bytes[4] = {Color::channelToByte(value.r), Color::channelToByte(value.g),
                                    Color::channelToByte(value.b), Color::channelToByte(value.a)};
    // The colour goes to the vertex added last, so it must follow its position(); before the first
    // vertex it is dropped.
    if (m_nVertexCount == 0)
        return;
    for (int i = 0; i < 4; ++i)
        m_pVertices[m_nVertexCount - 1].colour[i] = static_cast<std::uint8_t>(bytes[i]);
}

void QueryObject::colour(std::uint32_t packed)
{
    // Copies the four bytes in memory order, so on a little-endian machine the lowest byte of the
    // value becomes colour[0].
    if (m_nVertexCount != 0)
        std::memcpy(m_pVertices[m_nVertexCount - 1].colour, &packed, 4);
}

void QueryObject::index(std::uint16_t value)
{
    growQueryArray(m_pIndices, m_nIndexCount, m_nIndexCapacity);
    m_pIndices[m_nIndexCount++] = value;
    // One index is enough to make end() build an index buffer; begin() sets this back.
    m_bIndexed = true;
}

void QueryObject::quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    // Two triangles sharing the diagonal from a to c, both in the same winding: corners 0, 1, 2, 3
    // give 0, 1, 2 and 2, 3, 0.
    for (const std::uint16_t corner : {a, b, c, c, d, a})
        index(corner);
}

void QueryObject::buildWireSphere(float radius, std::uint32_t segments, std::uint32_t rings, const Color& colour)
{
    clear();
    begin(LineList, 1.0f);
    // Fewer than two rings would divide by zero in the latitude, and more than 65536 vertices
    // would not fit 16-bit indices. end() then leaves a render input without vertices, which
    // draw() passes over.
    if (segments == 0 || rings < 2 || std::uint64_t(segments) * rings > 65536)
    {
        end();
        return;
    }
    for (std::uint32_t i = 0; i < rings; ++i)
    {
        // Runs from pole to pole: three rings lie at -90, 0 and 90 degrees. The first and last
        // rings shrink to a point but still hold a full set of vertices, which keeps the index
        // formula uniform.
        const float latitude = -kQueryPi / 2.0f + static_cast<float>(i) * kQueryPi / static_cast<float>(rings - 1);
        for (std::uint32_t j = 0; j < segments; ++j)
        {
            // Divided by segments, not segments - 1, so the last vertex does not repeat the first:
            // four segments stand at 0, 90, 180 and 270 degrees.
            const float longitude = static_cast<float>(j) * 2.0f * kQueryPi / static_cast<float>(segments);
            position(radius * std::cos(longitude) * std::cos(latitude), radius * std::sin(latitude),
                     radius * std::sin(longitude) * std::cos(latitude));
            // Through this, because the parameter hides the method of the same name.
            this->colour(colour);
        }
    }
    const auto at = [segments](std::uint32_t ring, std::uint32_t j) {
        // Vertices lie ring after ring: with 4 segments and 3 rings, ring 2, segment 3 is 2 * 4 +
        // 3 = 11, the last of 12.
        return static_cast<std::uint16_t>(ring * segments + j);
    };
    for (std::uint32_t i = 0; i < rings; ++i)
    {
        for (std::uint32_t j = 0; j + 1 < segments; ++j)
        {
            index(at(i, j));
            index(at(i, j + 1));
        }
        // Closes the ring from its last vertex back to its first.
        index(at(i, segments - 1));
        index(at(i, 0));
    }
    for (std::uint32_t j = 0; j < segments; ++j)
    {
        // Meridians stay open, ending at the poles. With 4 segments and 3 rings they add 8 lines
        // to the rings' 12, 40 indices in all.
        for (std::uint32_t k = 0; k + 1 < rings; ++k)
        {
            index(at(k, j));
            index(at(k + 1, j));
        }
    }
    end();
}

void QueryObject::end()
{
    Renderer* renderer = Renderer::current();
    if (!m_bBegun || m_pVertices == nullptr || renderer == nullptr)
        return;
    // The CPU arrays outlive end(), so calling it again replaces the GPU data with a fresh build
    // of the same vertices.
    releaseGpuData();
    ShaderProgram* program = m_pManager != nullptr ? m_pManager->getShaderProgram() : nullptr;
    m_pRenderInput = renderer->createRenderInput(TessVertexLayouts::coloured(), program);
    if (m_pRenderInput == nullptr)
        return;
    // Any other kind keeps the topology the render input was created with.
    if (m_nKind == LineList)
        m_pRenderInput->topology = RenderInput::LineList;
    else if (m_nKind == LineLoop)
        m_pRenderInput->topology = RenderInput::LineLoop;
    if (m_nVertexCount != 0)
        m_pVertexBuffer = staticBuffer(*renderer, GPUBuffer::Vertex, m_pVertices.get(), m_nVertexCount * m_nVertexSize);
    if (m_bIndexed && m_nIndexCount != 0)
        m_pIndexBuffer = staticBuffer(*renderer, GPUBuffer::Index, m_pIndices.get(), m_nIndexCount * 2);
    m_pRenderInput->setBuffers(m_pVertexBuffer, m_nVertexSize, m_pIndexBuffer, 2, m_fLineWidth);
    m_pRenderInput->vertexCount = m_pVertexBuffer != nullptr ? m_nVertexCount : 0;
    // Set only with an index buffer.
    if (m_pIndexBuffer != nullptr)
        m_pRenderInput->indexCount = m_nIndexCount;
}

void QueryObject::attachSceneNode(SceneNode* node)
{
    m_pSceneNode = node;
    m_sceneNodeLifetime = node != nullptr ? node->getLifetimeHandle() : std::weak_ptr<const SceneNode>();
    const Matrix4& world = node != nullptr ? node->getWorldMatrix() : Matrix4::IDENTITY;
    m_pMaterial->modifyShaderParam("worldMat", SPT_MAT4, world.m, 1, 0);
}

void QueryObject::setBlendEnabled(bool enabled)
{
    m_bBlend = enabled;
    applyStates();
}

void QueryObject::setDepthCheck(bool enabled)
{
    m_bDepthCheck = enabled;
    applyStates();
}

void QueryObject::setDepthWrite(bool enabled)
{
    m_bDepthWrite = enabled;
    applyStates();
}

void QueryObject::setCullMode(RasterizerState::CullMode mode)
{
    m_nCullMode = mode;
    applyStates();
}

void QueryObject::applyStates()
{
    // Blending off turns it off again, rather than leaving the last description in force.
    BlendState::BlendDesc blend = m_pMaterial->getBlendState() != nullptr ? m_pMaterial->getBlendState()->getDesc()
                                                                           : BlendState::BlendDesc();
    // Starting from the material's current description keeps the fields not set here. The depth
    // and rasterizer states below are handled the same way.
    blend.blendEnable = m_bBlend;
    if (m_bBlend)
    {
        // Ordinary transparency: the source is weighted by its alpha and the destination by one
        // minus it, so alpha 0.25 takes a quarter of the source and three quarters of what is
        // there.
        blend.srcBlend = blend.srcAlphaBlend = BlendState::BF_SRC_ALPHA;
        blend.dstBlend = blend.dstAlphaBlend = BlendState::BF_INV_SRC_ALPHA;
    }
    m_pMaterial->setBlendState(blend);

    DepthStencilState::DepthStencilDesc depth = m_pMaterial->getDepthState() != nullptr
                                                    ? m_pMaterial->getDepthState()->getDesc()
                                                    : DepthStencilState::DepthStencilDesc();
    depth.depthEnable = m_bDepthCheck;
    depth.writeDepth = m_bDepthWrite;
    m_pMaterial->setDepthState(depth);

    RasterizerState::RasterizerDesc rasterizer = m_pMaterial->getRasterizerState() != nullptr
                                                     ? m_pMaterial->getRasterizerState()->getDesc()
                                                     : RasterizerState::RasterizerDesc();
    rasterizer.cullMode = m_nCullMode;
    rasterizer.lineWidth = m_fLineWidth;
    m_pMaterial->setRasterizerState(rasterizer);
}

bool QueryObject::isDrawnWith(std::int32_t mask) const
{
    const SceneNode* node = getSceneNode();
    // One shared bit is enough: an object mask of 6 passes for 2 but not for 1.
    return (m_nMask & mask) != 0 && node != nullptr && m_pRenderInput != nullptr && node->isVisible() && m_bVisible;
}

void QueryObject::draw(Renderer& renderer)
{
    // Its matrix lived in the camera.
    SceneNode* node = getSceneNode();
    if (m_camera.expired() || node == nullptr || m_pRenderInput == nullptr || m_pRenderInput->vertexCount == 0 ||
        m_pMaterial->getShaderProgram() == nullptr)
        return;
    // Set again at each draw, so the shape follows a node that has moved since it was attached.
    m_pMaterial->modifyShaderParam("worldMat", SPT_MAT4, node->getWorldMatrix().m, 1, 0);
    if (m_pMaterial->active())
        renderer.render(m_pRenderInput, true, false);
}
}
