/*
 * Turns thick debug segments and eight-point solids into indexed quads of a query object. Points
 * are collected group by group in m_vertices; flush writes them out and empties the list, so a
 * solid has to be added again for each frame that shows it. The query object is tied to the
 * manager that made it, so flush first checks that this manager is still current and makes a new
 * object when it is not. The node given to attach is kept for that purpose.
 */
#include "client/debug/DebugDrawSideBatch.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/Camera.h"

#include <cstring>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kTriangleList = 3;
// The six faces of a group by their corners within it, each drawn as (a, b, c) and (c, d, a).
constexpr std::uint16_t kGroupQuads[DebugDrawSideBatch::QuadsPerGroup][4] = {
    {0, 1, 2, 3}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {5, 4, 7, 6}};

// The vector scaled to the length, or left as it is when too short to have a direction.
ZEPH::Vector3 withLength(ZEPH::Vector3 v, float length)
{
    v.normalise();
    return v * length;
}
}

DebugDrawSideBatch::DebugDrawSideBatch(const char* queryName, bool depthTest)
    : m_strName(queryName), m_bDepthTest(depthTest)
{
}

DebugDrawSideBatch::~DebugDrawSideBatch() { releaseQueryObject(); }

void DebugDrawSideBatch::releaseQueryObject()
{
    // Objects go with their manager: only the one that made ours, still current, is asked.
    if (m_pQueryObject != nullptr && m_pManager == ZEPH::QueryObjectManager::instance())
        m_pManager->destroyQueryObject(m_pQueryObject);
    m_pQueryObject = nullptr;
    m_pManager = nullptr;
}

void DebugDrawSideBatch::attach(ZEPH::SceneNode* node)
{
    m_pNode = node;
    ensureQueryObject();
}

void DebugDrawSideBatch::ensureQueryObject()
{
    ZEPH::QueryObjectManager* manager = ZEPH::QueryObjectManager::instance();
    if (m_pQueryObject != nullptr && manager == m_pManager)
        return;
    // The old pointers are dropped without a destroy call, because a manager that is no longer
    // current must not be asked.
    m_pQueryObject = nullptr;
    m_pManager = nullptr;
    if (manager == nullptr || ZEPH::Camera::getActiveCamera() == nullptr)
        return;
    m_pManager = manager;
    m_pQueryObject = manager->createQueryObject(m_strName);
    m_pQueryObject->setDepthCheck(m_bDepthTest);
    m_pQueryObject->setDepthWrite(!m_bDepthTest);
    m_pQueryObject->setBlendEnabled(true);
    m_pQueryObject->attachSceneNode(m_pNode);
}

void DebugDrawSideBatch::addVertex(const ZEPH::Vector3& point, std::uint32_t colour)
{
    m_vertices.emplace_back().set(point.x, point.y, point.z, colour);
}

void DebugDrawSideBatch::addGroup(const ZEPH::Vector3 (&points)[8], std::uint32_t colour)
{
    for (const ZEPH::Vector3& point : points)
        addVertex(point, colour);
}

void DebugDrawSideBatch::addThickSegment(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float halfThickness,
                                         std::uint32_t colour)
{
    const ZEPH::Vector3 along = b - a;
    // A segment of no length would also make the division by along.squaredLength() below a
    // division by zero.
    if (along.length() < MinSegmentLength)
        return;
    ZEPH::Vector3 reference(1.0f, 0.0f, 0.0f);
    // The reference must not be parallel to the segment, or nothing of it would be left across. A
    // segment of (3, 0, 0) has a zero cross product with (1, 0, 0) and takes the y axis instead.
    if (along.cross(reference).squaredLength() < 1e-8f)
        reference = ZEPH::Vector3(0.0f, 1.0f, 0.0f);
    // Taking away the part of the reference that lies along the segment leaves a perpendicular.
    // For a segment of (0, 0, 2) that is (1, 0, 0), so with half thickness h p1 is (h, 0, 0) and
    // p2 is (0, -h, 0).
    const ZEPH::Vector3 across = reference - along * (reference.dot(along) / along.squaredLength());
    const ZEPH::Vector3 p1 = withLength(across, halfThickness);
    const ZEPH::Vector3 p2 = withLength((p1 * 2.0f).cross(along), halfThickness);
    // Corners 0 to 3 are the ring on the +p2 side and 4 to 7 the ring on the -p2 side, in matching
    // order, as kGroupQuads expects.
    const ZEPH::Vector3 corners[8] = {a + p1 + p2, a - p1 + p2, b - p1 + p2, b + p1 + p2,
                                      a + p1 - p2, a - p1 - p2, b - p1 - p2, b + p1 - p2};
    addGroup(corners, colour);
}

void DebugDrawSideBatch::flush()
{
    ensureQueryObject();
    if (m_pQueryObject == nullptr)
    {
        // Emptied even though nothing is drawn, or the list would keep growing while there is no
        // query object.
        m_vertices.clear();
        return;
    }
    m_pQueryObject->begin(kTriangleList, 1.0f);
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
    {
        const ZEPH::SimplePrimitiveVertex& vertex = m_vertices[i];
        m_pQueryObject->position(vertex.x, vertex.y, vertex.z);
        std::memcpy(&packed, vertex.colour, sizeof packed);
        m_pQueryObject->colour(packed);
        // Groups past the reach of 16-bit indices keep their vertices but get no faces.
        if (i % GroupSize != GroupSize - 1 || i > std::numeric_limits<std::uint16_t>::max())
            continue;
        // Here i is the last vertex of its group: 15 gives base 8. The highest group with faces
        // ends at 65535 and has base 65528.
        const auto base = static_cast<std::uint16_t>(i - (GroupSize - 1));
        for (const auto& quad : kGroupQuads)
            m_pQueryObject->quad(base + quad[0], base + quad[1], base + quad[2], base + quad[3]);
    }
    m_pQueryObject->end();
    m_vertices.clear();
}
}
