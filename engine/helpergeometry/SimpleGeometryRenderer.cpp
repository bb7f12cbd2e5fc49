/*
 * Collects coloured vertices on the CPU through the draw calls, sends them to the GPU in upload
 * and hands one renderable to a named queue in render. Calls go in that order, and the first
 * upload also builds the material and render input through prepare. One topology governs how the
 * whole vertex list is read, so line shapes and solid boxes belong in renderers of different
 * topology. The grid and render read the active camera, which has to exist by then. After release
 * the same order can start over.
 */
#include "engine/helpergeometry/SimpleGeometryRenderer.h"

#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

namespace ZEPH
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Offsets from the grid centre closer than this count as on the line.
constexpr float kGridEpsilon = 1.1920929e-7f;
constexpr std::uint32_t kCentreLineColour = 0x404040FF;
constexpr std::uint32_t kTenthLineColour = 0x909090FF;
constexpr float kCentreLineWidth = 2.3f;
constexpr float kTenthLineWidth = 1.5f;
constexpr std::uint32_t kDynamicUsage = 6;
// At most this many grid lines each way. A view deeper than that (a far clip of thousands of
// units) gets the lines nearest the eye: a unit apart, farther ones would run together anyway.
constexpr double kMaxGridLinesPerAxis = 4096.0;

// Atomic, so renderers made on different threads still get different serials, and with them
// different material names.
std::atomic<std::uint32_t> g_simpleGeometryRendererCount{0};

using SphereTable = std::array<Vector3, SimpleGeometryRenderer::SphereRings * SimpleGeometryRenderer::SphereMeridians>;

// Built once, on the first call, then shared by all spheres. The poles are not in it; drawSphere
// adds them.
const SphereTable& unitSpherePoints()
{
    static const SphereTable table = [] {
        SphereTable points{};
        for (std::int32_t ring = 0; ring < SimpleGeometryRenderer::SphereRings; ++ring)
        {
            // Rings lie an eighth of the radius apart from the bottom up: ring 0 has y = -0.875
            // and ring radius sqrt(1 - 0.765625), about 0.484. Ring 15 would fall on the top pole,
            // and ring 16 would take the root of a negative number.
            const float y = static_cast<float>(ring + 1) * 0.125f - 1.0f;
            const float radius = std::sqrt(1.0f - y * y);
            for (std::int32_t j = 0; j < SimpleGeometryRenderer::SphereMeridians; ++j)
            {
                // Steps of 15 degrees, so 24 meridians make a full turn.
                const float angle = static_cast<float>(j) * kPi / 12.0f;
                points[ring * SimpleGeometryRenderer::SphereMeridians + j] =
                    Vector3(radius * std::cos(angle), y, radius * std::sin(angle));
            }
        }
        return points;
    }();
    return table;
}

// Corner index bits 0, 1, 2 select the maximum x, y, z.
void boxCorners(const Vector3& minimum, const Vector3& maximum, Vector3 (&corners)[8])
{
    // Corner 5 (binary 101), for example, has the maximum x, the minimum y and the maximum z. The
    // edge and triangle tables of drawBox and drawSolidBox depend on this numbering.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3((i & 1) != 0 ? maximum.x : minimum.x, (i & 2) != 0 ? maximum.y : minimum.y,
                             (i & 4) != 0 ? maximum.z : minimum.z);
}

// Cuts the segment to the inside of every plane (the positive side); false when it lies wholly
// outside one of them.
bool clipSegmentToPlanes(Vector3& from, Vector3& to, const std::array<Plane, 6>& planes)
{
    // Each plane works on the segment the planes before it have left, so the ends may already be
    // shortened when a later plane returns false.
    for (const Plane& plane : planes)
    {
        const float dFrom = plane.getDistance(from);
        const float dTo = plane.getDistance(to);
        if (dFrom < 0.0f && dTo < 0.0f)
            return false;
        // The ends lie on opposite sides here, so the divisor can't be zero. Distances of -1 and 3
        // give -1 / -4 = 0.25: from moves a quarter of the way towards to.
        if (dFrom < 0.0f)
            from = from + (to - from) * (dFrom / (dFrom - dTo));
        else if (dTo < 0.0f)
            to = from + (to - from) * (dFrom / (dFrom - dTo));
    }
    return true;
}

// The lines of one direction of a grid that the view can show: those at offsets -halfSize + k
// from the centre, for whole k from 0 to 2 halfSize, that lie inside the view's extent
// [viewLow, viewHigh] along the axis they are spaced on. Walking only these keeps a grid far
// larger than the view from costing a line per unit of its size.
struct GridLines
{
    // An index k, not a coordinate: the line lies at centre - halfSize + k.
    double first = 0.0;
    std::int64_t count = 0;
};

GridLines visibleGridLines(double centre, double halfSize, double viewLow, double viewHigh, double eye)
{
    const double start = centre - halfSize;
    // With centre 0, halfSize 100 and a view from -3.5 to 4.2, start is -100, first is ceil(96.5)
    // = 97 and last is floor(104.2) = 104: eight lines, at -3 to 4.
    const double first = std::max(0.0, std::ceil(viewLow - start));
    const double last = std::min(std::floor(2.0 * halfSize), std::floor(viewHigh - start));
    if (!(first <= last))
        return {};
    if (last - first + 1.0 <= kMaxGridLinesPerAxis)
        return {first, static_cast<std::int64_t>(last - first + 1.0)};
    const double nearest = std::isfinite(eye) ? std::floor(eye - start) : first;
    return {std::clamp(nearest - kMaxGridLinesPerAxis / 2.0, first, last - kMaxGridLinesPerAxis + 1.0),
            static_cast<std::int64_t>(kMaxGridLinesPerAxis)};
}

// The extent of the frustum's corners.
Box frustumBox(const Camera& camera)
{
    // The box is looser than the frustum itself, so it can only narrow the grid down; addGridLine
    // makes the exact cut.
    Box box;
    for (const Vector3& corner : camera.getFrustumCorners())
        box.mergePoint(corner);
    return box;
}
}

// Alpha blending is added to whatever flags are passed. The queue is kept by name and looked up at
// each render, so it need not exist yet.
SimpleGeometryRenderer::SimpleGeometryRenderer(const String& queueName, std::uint32_t flags, std::uint32_t topology)
    : m_strQueueName(queueName), m_nFlags(flags | AlphaBlend), m_nTopology(topology),
      m_nSerial(++g_simpleGeometryRendererCount)
{
}

SimpleGeometryRenderer::~SimpleGeometryRenderer()
{
    // The queue was given the address of m_renderable, a member, so it has to let go of it before
    // the members are destroyed.
    leaveQueue();
    m_renderable.renderInput = nullptr;
    if (m_pRenderInput != nullptr)
        m_pRenderInput->clearBuffers();
    delete m_pRenderInput;
    GPUBuffer::delayRelease(m_pVertexBuffer, "SimpleGeometryRenderer");
}

void SimpleGeometryRenderer::release()
{
    m_vertices.clear();
    leaveQueue();
    m_renderable.setMaterial(nullptr);
    m_renderable.renderInput = nullptr;
    if (m_pRenderInput != nullptr)
        m_pRenderInput->clearBuffers();
    // Exchanging each pointer for null keeps the destructor, or a second release, from freeing the
    // same object again.
    delete std::exchange(m_pRenderInput, nullptr);
    GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "SimpleGeometryRenderer");
    m_pMaterial.reset();
    // Makes the next upload run prepare again, which rebuilds the material and render input
    // dropped above.
    m_bPrepared = false;
    m_bHasGeometry = false;
}

void SimpleGeometryRenderer::leaveQueue()
{
    // The queue may have gone with the scene manager already; only a live one is touched.
    if (RenderQueue* queue = m_renderable.getQueue())
        queue->removeRenderable(&m_renderable);
    m_renderable.setQueue(nullptr);
}

void SimpleGeometryRenderer::addVertex(const Vector3& point, std::uint32_t colour)
{
    m_vertices.emplace_back().set(point.x, point.y, point.z, colour);
}

void SimpleGeometryRenderer::addSegment(const Vector3& from, const Vector3& to, std::uint32_t colour)
{
    addVertex(from, colour);
    addVertex(to, colour);
}

void SimpleGeometryRenderer::drawLine(const Vector3& from, const Vector3& to, std::uint32_t colour)
{
    addSegment(from, to, colour);
}

void SimpleGeometryRenderer::drawTriangle(const Vector3& a, const Vector3& b, const Vector3& c, std::uint32_t colour)
{
    // A triangle list gets one filled triangle of three vertices; any other topology gets the
    // outline as three segments, six vertices.
    if (m_nTopology == RenderInput::TriangleList)
    {
        addVertex(a, colour);
        addVertex(b, colour);
        addVertex(c, colour);
        return;
    }
    addSegment(a, b, colour);
    addSegment(b, c, colour);
    addSegment(c, a, colour);
}

void SimpleGeometryRenderer::drawRect(const Vector3& a, const Vector3& b, std::uint32_t colour)
{
    // The corners go round the outline: two sides run along x, and the other two carry the
    // difference in y and z. From (0, 0, 0) to (2, 1, 0) the points between are (2, 0, 0) and (0,
    // 1, 0).
    const Vector3 points[4] = {a, Vector3(b.x, a.y, a.z), b, Vector3(a.x, b.y, b.z)};
    for (int i = 0; i < 4; ++i)
        addSegment(points[i], points[(i + 1) % 4], colour);
}

void SimpleGeometryRenderer::drawAABB(const Vector3& minimum, const Vector3& maximum, std::uint32_t colour)
{
    Vector3 corners[8];
    boxCorners(minimum, maximum, corners);
    drawBox(corners, colour);
}

void SimpleGeometryRenderer::drawAABB(const Box& box, std::uint32_t colour)
{
    if (box.isValid)
        drawAABB(box.vMin, box.vMax, colour);
}

void SimpleGeometryRenderer::drawBox(const Vector3 (&corners)[8], std::uint32_t colour)
{
    // Joined corners differ in one index bit: four edges along x, then four along z, then four
    // along y.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 4}, {1, 5},
                                          {3, 7}, {2, 6}, {0, 2}, {4, 6}, {5, 7}, {1, 3}};
    for (const auto& edge : kEdges)
        addSegment(corners[edge[0]], corners[edge[1]], colour);
}

void SimpleGeometryRenderer::drawTransformedBox(const Vector3& minimum, const Vector3& maximum, const Matrix4& matrix,
                                                std::uint32_t colour)
{
    Vector3 corners[8];
    boxCorners(minimum, maximum, corners);
    // All eight corners are transformed, not just the two extremes, so a rotated box keeps its
    // shape. Their order is unchanged, and drawBox's edge table still fits.
    for (Vector3& corner : corners)
        corner = matrix.transformAffine(corner);
    drawBox(corners, colour);
}

void SimpleGeometryRenderer::drawCircle(const Vector3& centre, float radius, const Vector3& normal,
                                        std::uint32_t colour)
{
    // A normal of nearly no length gives no direction to turn to; the circle then stays in the xz
    // plane in which its points are laid out.
    const Quaternion turn = normal.length() < 1e-8f ? Quaternion::IDENTITY
                                                     : Quaternion::fromToRotation(Vector3(0.0f, 1.0f, 0.0f), normal);
    Vector3 points[CirclePoints];
    for (std::int32_t i = 0; i < CirclePoints; ++i)
    {
        // Steps of 22.5 degrees, 16 to the full turn. The modulo in the loop below joins the last
        // point to the first.
        const float angle = static_cast<float>(i) * kPi / 8.0f;
        points[i] = centre + turn * Vector3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
    }
    for (std::int32_t i = 0; i < CirclePoints; ++i)
        addSegment(points[i], points[(i + 1) % CirclePoints], colour);
}

void SimpleGeometryRenderer::drawSphere(const Vector3& centre, float radius, std::uint32_t colour)
{
    const SphereTable& unit = unitSpherePoints();
    SphereTable points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = centre + unit[i] * radius;
    const auto at = [&points](std::int32_t ring, std::int32_t j) -> const Vector3& {
        return points[ring * SphereMeridians + j];
    };
    for (std::int32_t ring = 0; ring < SphereRings; ++ring)
        for (std::int32_t j = 0; j < SphereMeridians; ++j)
            addSegment(at(ring, j), at(ring, (j + 1) % SphereMeridians), colour);
    // Stops one ring short because each step reaches up to ring + 1; the ends are closed by the
    // segments to the poles below.
    for (std::int32_t ring = 0; ring + 1 < SphereRings; ++ring)
        for (std::int32_t j = 0; j < SphereMeridians; ++j)
            addSegment(at(ring, j), at(ring + 1, j), colour);
    const Vector3 bottom = centre - Vector3(0.0f, radius, 0.0f);
    const Vector3 top = centre + Vector3(0.0f, radius, 0.0f);
    for (std::int32_t j = 0; j < SphereMeridians; ++j)
    {
        addSegment(at(0, j), bottom, colour);
        addSegment(at(SphereRings - 1, j), top, colour);
    }
}

void SimpleGeometryRenderer::setLineWidth(float width)
{
    // NaN fails every comparison, so the test against zero alone would let it through. A refused
    // width leaves the previous one in force.
    if (!std::isfinite(width) || width <= 0.0f)
    {
        ZEPH_LOG_ERROR("SimpleGeometryRenderer::setLineWidth: %g is no line width", static_cast<double>(width));
        return;
    }
    m_fLineWidth = width;
}

void SimpleGeometryRenderer::drawGrid(const Vector3& centre, float halfSize, std::uint32_t colour)
{
    if (!std::isfinite(halfSize) || halfSize < 0.0f || !std::isfinite(centre.x) || !std::isfinite(centre.z))
    {
        ZEPH_LOG_ERROR("SimpleGeometryRenderer::drawGrid: refused a grid of half size %g at (%g, %g)",
                       static_cast<double>(halfSize), static_cast<double>(centre.x), static_cast<double>(centre.z));
        return;
    }
    const Camera& camera = *Camera::getActiveCamera();
    const Box view = frustumBox(camera);
    // Whole steps are counted in double because float can no longer hold each whole number beyond
    // 16,777,216.
    const double h = halfSize;
    // Each line is cut to the view's extent first: the frustum cut then works on short segments.
    const double xLow = std::max(centre.x - h, double(view.vMin.x)), xHigh = std::min(centre.x + h, double(view.vMax.x));
    const double zLow = std::max(centre.z - h, double(view.vMin.z)), zHigh = std::min(centre.z + h, double(view.vMax.z));
    // The grid and the view's box don't overlap in x or z. Height isn't tested here; a grid above
    // or below the view is dropped line by line in addGridLine.
    if (!(xLow <= xHigh && zLow <= zHigh))
        return;
    const Vector3& eye = camera.getPosition();
    const GridLines alongX = visibleGridLines(centre.x, h, xLow, xHigh, eye.x);
    const GridLines alongZ = visibleGridLines(centre.z, h, zLow, zHigh, eye.z);
    // The two directions alternate, line by line, as they come from the grid's low corner.
    for (std::int64_t i = 0; i < std::max(alongX.count, alongZ.count); ++i)
    {
        // The loop runs to the larger count, so each direction checks its own: with 3 and 5 lines,
        // the last two rounds add lines of the second direction alone.
        if (i < alongX.count)
        {
            // The signed distance from the grid centre, which addGridLine uses to pick the line's
            // style: first 47, i 2 and h 50 give -1. Lines spaced along x run along z, hence the z
            // ends below.
            const double e = alongX.first + static_cast<double>(i) - h;
            const float x = static_cast<float>(centre.x + e);
            addGridLine(Vector3(x, centre.y, static_cast<float>(zLow)), Vector3(x, centre.y, static_cast<float>(zHigh)),
                        static_cast<float>(e), colour);
        }
        if (i < alongZ.count)
        {
            const double e = alongZ.first + static_cast<double>(i) - h;
            const float z = static_cast<float>(centre.z + e);
            addGridLine(Vector3(static_cast<float>(xLow), centre.y, z), Vector3(static_cast<float>(xHigh), centre.y, z),
                        static_cast<float>(e), colour);
        }
    }
}

void SimpleGeometryRenderer::addGridLine(Vector3 from, Vector3 to, float offset, std::uint32_t colour)
{
    // Both ends are taken by value, so the cut doesn't reach the caller's points. A line wholly
    // outside one plane adds no vertices.
    if (!clipSegmentToPlanes(from, to, Camera::getActiveCamera()->getFrustumPlanes()))
        return;
    const float distance = std::fabs(offset);
    // Tested before the tenth lines because an offset of 0 also leaves no remainder from 10.
    // Offsets of 20 or -20 count as tenth lines, 7 keeps the caller's colour. They are measured
    // from the centre, so the pattern moves with the grid.
    if (distance < kGridEpsilon)
    {
        colour = kCentreLineColour;
        m_fLineWidth = kCentreLineWidth;
    }
    else if (std::fmod(distance, 10.0f) < kGridEpsilon)
    {
        colour = kTenthLineColour;
        m_fLineWidth = kTenthLineWidth;
    }
    else
    {
        m_fLineWidth = 1.0f;
    }
    addSegment(from, to, colour);
}

void SimpleGeometryRenderer::drawSolidAABB(const Box& box, std::uint32_t colour)
{
    if (!box.isValid)
        return;
    Vector3 corners[8];
    boxCorners(box.vMin, box.vMax, corners);
    drawSolidBox(corners, colour);
}

void SimpleGeometryRenderer::drawSolidBox(const Vector3 (&corners)[8], std::uint32_t colour)
{
    // Two triangles a face: the first six share corner 0 and cover the three minimum faces, the
    // last six share corner 7 and cover the maximum ones. All wind the same way round, so culling
    // treats the faces alike; keep that when changing the order.
    static constexpr int kTriangles[36] = {0, 1, 3, 0, 3, 2, 0, 2, 6, 0, 6, 4, 0, 4, 5, 0, 5, 1,
                                           7, 3, 1, 7, 1, 5, 7, 2, 3, 7, 6, 2, 7, 5, 4, 7, 4, 6};
    for (const int corner : kTriangles)
        addVertex(corners[corner], colour);
}

void SimpleGeometryRenderer::prepare()
{
    Renderer* renderer = Renderer::current();
    // Without a renderer m_bPrepared stays false, so the next upload tries again.
    if (renderer == nullptr)
        return;
    m_pMaterial = Material::create(String("SimpleGeometryRenderer-") + std::to_string(m_nSerial).c_str());
    m_pMaterial->setShaderProgram("Tess_Line");
    // Takes a pointer to the floats of m_matWVP, the member that render fills from the camera.
    m_pMaterial->addShaderParam("matWVP", SPT_MAT4, m_matWVP.m, 1, 0);
    DepthStencilState::DepthStencilDesc depth;
    // Less-or-equal lets geometry at the same depth as what is already drawn pass the test.
    depth.depthFunc = RenderState::CF_LESS_EQUAL;
    if ((m_nFlags & NoDepthTest) != 0)
    {
        depth.depthEnable = false;
        depth.writeDepth = false;
    }
    m_pMaterial->setDepthState(depth);
    if ((m_nFlags & AlphaBlend) != 0)
    {
        BlendState::BlendDesc blend;
        // Colour is mixed by source alpha: at 0.25, a quarter of the new colour and three quarters
        // of the old. The target's alpha is replaced by the source's.
        blend.blendEnable = true;
        blend.srcBlend = BlendState::BF_SRC_ALPHA;
        blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        blend.srcAlphaBlend = BlendState::BF_ONE;
        blend.dstAlphaBlend = BlendState::BF_ZERO;
        m_pMaterial->setBlendState(blend);
    }
    m_renderable.setMaterial(m_pMaterial.get());
    m_pRenderInput = renderer->createRenderInput(TessVertexLayouts::coloured(), m_pMaterial->getShaderProgram());
    m_renderable.renderInput = m_pRenderInput;
    m_bPrepared = true;
}

void SimpleGeometryRenderer::upload()
{
    if (!m_bPrepared)
        prepare();
    // An empty batch also drops the geometry of the upload before, so render then draws nothing.
    // If the render input is what's missing, the collected vertices stay for a later upload.
    if (m_vertices.empty() || m_pRenderInput == nullptr)
    {
        m_bHasGeometry = false;
        if (m_pRenderInput != nullptr)
            m_pRenderInput->clearBuffers();
        GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "SimpleGeometryRenderer");
        return;
    }
    const auto bytes = static_cast<std::uint32_t>(m_vertices.size() * sizeof(SimplePrimitiveVertex));
    Buffer data(bytes, m_vertices.data(), false);
    GPUBuffer* buffer = Renderer::current()->createVertexBuffer(kDynamicUsage, data);
    // Every upload makes a new buffer sized to the batch; the one before it goes to delayRelease
    // instead of being deleted on the spot.
    GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, buffer), "SimpleGeometryRenderer");
    m_pRenderInput->setVertexBuffer(buffer, sizeof(SimplePrimitiveVertex));
    m_pRenderInput->vertexCount = static_cast<std::uint32_t>(m_vertices.size());
    // If no buffer could be made, render skips this batch. The count above has to be read before
    // the vertices are cleared below.
    m_bHasGeometry = buffer != nullptr;
    // Kept vertices go out again with the next upload, together with those added since.
    if (!m_bKeepVertices)
        m_vertices.clear();
}

void SimpleGeometryRenderer::render()
{
    // Set only by an upload that had a render input and got a buffer, so the material and render
    // input used below exist past this point.
    if (!m_bHasGeometry)
        return;
    Matrix4 bias = Matrix4::IDENTITY;
    bias.m[14] = -0.0001f;
    m_matWVP = Camera::getActiveCamera()->getViewProjectionMatrix() * bias;
    m_pRenderInput->topology = m_nTopology;
    const RasterizerState* rasterizer = m_pMaterial->getRasterizerState();
    // The width sits in the rasterizer state, not in the vertices, so one value holds for the
    // whole draw. The state is replaced only when the width has changed.
    if (m_nTopology == RenderInput::LineList && rasterizer != nullptr &&
        rasterizer->getDesc().lineWidth != m_fLineWidth)
    {
        RasterizerState::RasterizerDesc desc = rasterizer->getDesc();
        desc.lineWidth = m_fLineWidth;
        m_pMaterial->setRasterizerState(desc);
    }
    SceneManager* scene = SceneManager::Instance();
    RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(m_strQueueName) : nullptr;
    if (queue == nullptr)
        return;
    m_renderable.setQueue(queue);
    // This only enters the renderable in the queue. Its buffer and material must therefore outlive
    // this call; leaveQueue takes it out again before they are dropped.
    queue->addRenderable(&m_renderable);
}
}
