/*
 * Points come in one at a time and are turned into quad vertices, two for each end of a segment.
 * addPoint works one point behind, because a vertex also stores the points before and after its
 * own; finish writes the last end and uploads the buffers. A line is therefore an optional
 * reservePoints, its addPoint calls in order, then finish. The queue to draw in is looked up
 * separately and remembered until the scene's queue list, the material's queue name, the material
 * or the presence of geometry changes.
 */
#include "client/linerender/LineObject.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
// Buffers the CPU rewrites.
constexpr std::uint32_t DynamicUsage = 6;

// Stops the build if either format used in the layout below changes its value.
static_assert(ZEPH::PF_RGBA32_FLOAT == 59 && ZEPH::PF_RGBA8_UNORM == 15);

// Position + u, other end + v, far neighbour + signed width, colour.
ZEPH::RenderInput::VertexElements lineVertexElements()
{
    // Must match LineObjectVertexFormat field for field: three elements of 16 bytes and one of 4
    // make 52 bytes a vertex.
    return {{0, ZEPH::PF_RGBA32_FLOAT}, {11, ZEPH::PF_RGBA32_FLOAT}, {1, ZEPH::PF_RGBA32_FLOAT},
            {2, ZEPH::PF_RGBA8_UNORM}};
}

// The material keeps reading through the pointer, so the value must outlive it; both callers pass
// static members. A parameter the material already has is changed instead of added a second time.
void bindSharedValue(ZEPH::Material& material, const char* name, std::uint32_t type, const void* value)
{
    if (material.hasShaderParam(name))
        material.modifyShaderParam(name, type, value, 1, 0);
    else
        material.addShaderParamGetIndex(name, type, value, 1, 0);
}

void copy3(float* to, const ZEPH::Vector3& from)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// Lets m_pQueueName point at something before a material is set, as its stamp is read without a
// null check.
const ZEPH::RenderQueueName& noMaterialsQueueName()
{
    static const ZEPH::RenderQueueName s_name("");
    return s_name;
}
}

LineObject::LineObject() : m_pQueueName(&noMaterialsQueueName()) {}

LineObject::~LineObject()
{
    // The renderable only borrows the render input, which its unique_ptr frees after this body.
    m_renderable.renderInput = nullptr;
    // The draw material and the assigned one are often the same object, but each pointer holds its
    // own reference, so both are released.
    if (m_pDrawMaterial != nullptr)
        m_pDrawMaterial->release();
    if (m_pAssignedMaterial != nullptr)
        m_pAssignedMaterial->release();
}

void LineObject::setMaterial(ZEPH::Material* material)
{
    if (material != m_pAssignedMaterial)
    {
        if (material != nullptr)
            material->addRef();
        if (m_pAssignedMaterial != nullptr)
            m_pAssignedMaterial->release();
        m_pAssignedMaterial = material;
        // Points into the material itself; the reference taken above keeps it valid.
        m_pQueueName = material != nullptr ? &material->renderQueue : &noMaterialsQueueName();
        m_nQueueListStamp = 0;
    }
    // Outside the change test, so passing the same material again still restores the renderable's
    // material and both bindings.
    m_renderable.setMaterial(m_pAssignedMaterial);
    if (m_pAssignedMaterial == nullptr)
        return;
    bindSharedValue(*m_pAssignedMaterial, "screenSize", ZEPH::SPT_VEC2, &screenSize());
    bindSharedValue(*m_pAssignedMaterial, "nearPlaneInfo", ZEPH::SPT_VEC4, &nearPlaneInfo());
}

// Packs to bytes only when the colour changes, which saves four conversions a point on a line of
// one colour. The first comparison is against all zeros, which the packed bytes also start as.
void LineObject::setCurrentColor(const ZEPH::Color& color)
{
    if (color.r == m_currentColor.r && color.g == m_currentColor.g && color.b == m_currentColor.b &&
        color.a == m_currentColor.a)
        return;
    m_currentColor = color;
    m_packedColor[0] = static_cast<std::uint8_t>(ZEPH::Color::channelToByte(color.r));
    m_packedColor[1] = static_cast<std::uint8_t>(ZEPH::Color::channelToByte(color.g));
    m_packedColor[2] = static_cast<std::uint8_t>(ZEPH::Color::channelToByte(color.b));
    m_packedColor[3] = static_cast<std::uint8_t>(ZEPH::Color::channelToByte(color.a));
}

void LineObject::reservePoints(std::size_t count)
{
    // Written through a cursor rather than appended: the array is sized once per rebuild.
    if (count > 1 && m_vertices.size() < m_nVertexCount + 4 * (count - 1))
        m_vertices.resize(m_nVertexCount + 4 * (count - 1));
}

void LineObject::clearVertices()
{
    // The storage stays, written over by the next rebuild without being cleared first.
    m_nVertexCount = 0;
}

// Inlined into addPoint: it runs twice a point, and the call cost shows in a rebuild.
[[gnu::always_inline]] inline void LineObject::pushVertexPair(const ZEPH::Vector3& a, const ZEPH::Vector3& at, const ZEPH::Vector3& b, PairKind kind)
{
    // A line whose points all coincide has no length to repeat over: u stays 0 rather than NaN.
    const float u = m_fRepeatLength != 0.0f ? m_fDistanceSoFar / m_fRepeatLength : 0.0f;
    // At point B of a line A, B, C, the End pair stores A as the other end and C as the far
    // neighbour; the Start pair stores C as the other end and A as the far one.
    const bool start = kind == PairKind::Start;
    const ZEPH::Vector3& other = start ? b : a;
    const ZEPH::Vector3& far = start ? a : b;
    if (m_nVertexCount + 2 > m_vertices.size())
        m_vertices.resize(m_nVertexCount + 2);
    // Taken after the resize, which may move the array.
    LineObjectVertexFormat* pair = m_vertices.data() + m_nVertexCount;
    m_nVertexCount += 2;
    for (int i = 0; i < 2; ++i)
    {
        LineObjectVertexFormat& vertex = pair[i];
        copy3(vertex.position, at);
        vertex.u = u;
        copy3(vertex.otherEnd, other);
        copy3(vertex.farNeighbour, far);
        std::memcpy(vertex.color, m_packedColor, 4);
    }
    // Both vertices sit on the same point and differ in v and in the sign of the width. Start
    // gives v 0, 1 and End gives 1, 0, so in a quad vertices 0 and 3 share v 0 and vertices 1 and
    // 2 share v 1: v stays constant along each long edge.
    pair[0].v = start ? 0.0f : 1.0f;
    pair[0].signedWidth = m_fCurrentWidth;
    pair[1].v = start ? 1.0f : 0.0f;
    pair[1].signedWidth = -m_fCurrentWidth;
}

void LineObject::addPoint(const ZEPH::Vector3& point, const ZEPH::Color& color, float width)
{
    // The first point is only stored; nothing can be written for it until the next one gives a
    // direction.
    if (m_nQueuedPoints == 0)
    {
        m_fDistanceSoFar = 0.0f;
        m_queuedPoints[0] = point;
        m_nQueuedPoints = 1;
    }
    else if (m_nQueuedPoints == 1)
    {
        const ZEPH::Vector3 last = m_queuedPoints[0];
        // The first point has no predecessor, so the second is mirrored through it: for (0,0,0)
        // and (1,0,0) the far neighbour is (-1,0,0).
        pushVertexPair(last * 2.0f - point, last, point, PairKind::Start);
        m_fDistanceSoFar += (point - last).length();
        m_queuedPoints[1] = point;
        m_nQueuedPoints = 2;
    }
    else
    {
        const ZEPH::Vector3 before = m_queuedPoints[0];
        const ZEPH::Vector3 last = m_queuedPoints[1];
        // The End pair completes the quad begun by the previous Start, and the Start pair opens
        // the next one. Both get the same u, because the distance grows only afterwards.
        pushVertexPair(before, last, point, PairKind::End);
        pushVertexPair(before, last, point, PairKind::Start);
        m_fDistanceSoFar += (point - last).length();
        m_queuedPoints[0] = last;
        m_queuedPoints[1] = point;
    }
    // Set after the pairs are written, since those belong to the previous point and need its
    // colour and width. Set earlier, every colour and width would move one point back along the
    // line.
    setCurrentColor(color);
    m_fCurrentWidth = width;
}

void LineObject::finish()
{
    // A single point has written no pair and needs no end. Otherwise the next-to-last point is
    // mirrored through the last to stand in for the missing neighbour, and n points have made 4 *
    // (n - 1) vertices.
    if (m_nQueuedPoints == 2)
    {
        const ZEPH::Vector3 before = m_queuedPoints[0];
        const ZEPH::Vector3 last = m_queuedPoints[1];
        pushVertexPair(before, last, last * 2.0f - before, PairKind::End);
    }
    // Comes before the test below, which needs the render input this may create.
    prepareRenderInput();
    m_nQueuedPoints = 0;
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    const auto vertexCount = static_cast<std::uint32_t>(m_nVertexCount);
    if (vertexCount == 0 || renderer == nullptr || !m_pRenderInput)
    {
        // findQueue answers null without geometry, so its remembered answer is dropped when
        // geometry appears or disappears, and only then.
        if (m_bHasGeometry)
            m_nQueueListStamp = 0;
        m_bHasGeometry = false;
        if (m_pRenderInput)
            m_pRenderInput->clearBuffers();
        m_pVertexBuffer.reset();
        clearVertices();
        return;
    }
    if (!m_bHasGeometry)
        m_nQueueListStamp = 0;
    m_bHasGeometry = true;
    ZEPH::Buffer vertexBytes;
    vertexBytes.wrap(vertexCount * VertexStride, m_vertices.data());
    // The render input holds plain pointers to the buffers, so it lets go of them before the old
    // vertex buffer is freed.
    m_pRenderInput->clearBuffers();
    m_pVertexBuffer.reset(renderer->createVertexBuffer(DynamicUsage, vertexBytes));
    if (!m_bKeepVertices)
        clearVertices();

    // The pattern of the first quads never changes: the array only grows.
    const std::uint32_t quads = vertexCount / 4;
    const std::uint32_t built = static_cast<std::uint32_t>(m_indices.size() / 6);
    if (quads > built)
    {
        m_indices.resize(static_cast<std::size_t>(quads) * 6);
        for (std::uint32_t q = built; q < quads; ++q)
        {
            // Fits 16 bits as long as the line keeps to MaxPoints: 10922 quads end at vertex
            // 43687. Quad 1 starts at vertex 4 and gets the indices 4, 5, 6 and 4, 5, 7 less one
            // step in the middle of the second triangle, that is 4, 6, 7.
            const auto b = static_cast<std::uint16_t>(q * 4);
            std::uint16_t* out = &m_indices[static_cast<std::size_t>(q) * 6];
            out[0] = b;
            out[1] = static_cast<std::uint16_t>(b + 1);
            out[2] = static_cast<std::uint16_t>(b + 2);
            out[3] = b;
            out[4] = static_cast<std::uint16_t>(b + 2);
            out[5] = static_cast<std::uint16_t>(b + 3);
        }
    }
    // The same number of quads means the same indices: the buffer holding them serves again.
    const std::uint32_t indexBytesSize = quads * 6 * static_cast<std::uint32_t>(sizeof(std::uint16_t));
    // Three quads need 3 * 6 * 2 = 36 bytes.
    if (!m_pIndexBuffer || m_pIndexBuffer->getSize() != indexBytesSize)
    {
        ZEPH::Buffer indexBytes;
        indexBytes.wrap(indexBytesSize, m_indices.data());
        m_pIndexBuffer.reset(renderer->createIndexBuffer(DynamicUsage, indexBytes));
    }
    // The buffers were detached above, so both are set again, even when the index buffer is the
    // old one.
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), VertexStride, m_pIndexBuffer.get(), 2);
    m_pRenderInput->vertexCount = vertexCount;
    m_pRenderInput->indexCount = quads * 6;
}

void LineObject::prepareRenderInput()
{
    // Done once in the object's life. Without a renderer the flag stays false and the next finish
    // tries again.
    if (m_bRenderInputMade)
        return;
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    m_bRenderInputMade = true;
    // The new reference is taken before the old one is released, so a material held by both
    // pointers cannot drop to zero in between.
    if (m_pAssignedMaterial != nullptr)
        m_pAssignedMaterial->addRef();
    if (m_pDrawMaterial != nullptr)
        m_pDrawMaterial->release();
    m_pDrawMaterial = m_pAssignedMaterial;
    m_renderable.setMaterial(m_pDrawMaterial);
    ZEPH::ShaderProgram* program = m_pDrawMaterial != nullptr ? m_pDrawMaterial->getShaderProgram() : nullptr;
    m_renderable.renderInput = nullptr;
    m_pRenderInput.reset(renderer->createRenderInput(lineVertexElements(), program));
    m_renderable.renderInput = m_pRenderInput.get();
}

// The first queue of the name in the scene's list, kept for the frames while both stamps stay.
ZEPH::RenderQueue* LineObject::findQueue(ZEPH::SceneManager& scene)
{
    const ZEPH::RenderQueueName& queueName = *m_pQueueName;
    // A null answer is remembered with its stamps like any other, so a line with nothing to draw
    // costs no search each frame.
    m_pQueue = !m_bHasGeometry || m_pAssignedMaterial == nullptr
                   ? nullptr
                   : scene.getRenderQueue(queueName == "auto" ? std::string_view("Scene") : std::string_view(queueName.str()));
    m_nQueueListStamp = scene.getRenderQueues().stamp();
    m_nQueueNameStamp = queueName.stamp();
    return m_pQueue;
}
}
