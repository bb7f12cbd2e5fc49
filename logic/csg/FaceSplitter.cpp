#include "logic/csg/FaceSplitter.h"

#include "engine/math/PolygonUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// Corners closer to the plane than this count as on it.
constexpr float kSplitterPlaneTolerance = 1e-5f;
// A cut splits a triangle only where the segment crosses an edge away from its ends, so a
// face gains a few triangles per crossing face. With a snap too small to tell a crossing at a
// corner from the corner itself (0, or one whose square underflows) a cut would split the same
// corner for ever, and each fold of a long chain of such points could add triangles to
// every triangle; these bounds, far above what any face of a real operation reaches, end it.
constexpr std::size_t kMaxSplitterVertices = 1024;
constexpr std::size_t kMaxSplitterTriangles = 2048;
// Two vertices of a face a few float steps apart, both on the cut, can each lie across an edge
// of the other's triangles: the cut then splits at one, removes the sliver at the other and
// returns to where it began, for ever, with no vertex or triangle added. An honest cut splits or
// removes each triangle it crosses once, so a cut that changes the face this often is such a
// cycle and stops.
constexpr std::size_t kMaxCutChanges = 2 * kMaxSplitterTriangles;

ZEPH::Vector2 closestOnSplitterSegment(const ZEPH::Vector2& x, const ZEPH::Vector2& a, const ZEPH::Vector2& b)
{
    return ZEPH::PolygonUtil::closestPointOnSegment(x, {a, b});
}

ZEPH::Vector2 planeCoordinates(const ZEPH::Vector3& v) { return {v.x, v.y}; }

// A face's points in its plane are worked out from coordinates as large as its corners', so they
// are known only to a few float steps of those. A snap finer than that cannot tell a crossing at a
// vertex from the vertex: each cut then splits a sliver off its own piece again and again, until
// the bounds above stop it with thousands of triangles. So the snap is at least this many steps of
// the face's largest coordinate; where it already is, nothing changes.
constexpr float kResolutionSteps = 4.0f;

float coordinateResolution(const ZEPH::Vector3 (&corners)[3])
{
    float largest = 0.0f;
    for (const ZEPH::Vector3& corner : corners)
        for (int axis = 0; axis < 3; ++axis)
            largest = std::max(largest, std::fabs(corner[axis]));
    return kResolutionSteps * (std::nextafter(largest, std::numeric_limits<float>::infinity()) - largest);
}
}

CSGBrushOperation::FaceSplitter::FaceSplitter(const CSGBrush& brush, int faceIndex, float vertexSnap)
{
    const CSGBrush::Face& face = brush.faces[std::size_t(faceIndex)];
    const ZEPH::Vector3& a = face.vertices[0];
    const ZEPH::Vector3& b = face.vertices[1];
    const ZEPH::Vector3& c = face.vertices[2];
    m_plane = ZEPH::Plane(a, b, c, true);

    ZEPH::Vector3 xAxis = b - c;
    xAxis.normalise();
    ZEPH::Vector3 yAxis = xAxis.cross(m_plane.normal);
    yAxis.normalise();
    m_toWorld = ZEPH::Transform(ZEPH::Matrix3::fromColumns(xAxis, yAxis, m_plane.normal), a);
    m_toPlane = m_toWorld.affineInverse();

    for (int k = 0; k < 3; ++k)
        m_vertices.push_back({planeCoordinates(m_toPlane.xformPoint(face.vertices[k])), face.uvs[k]});
    m_triangles.push_back({{0, 1, 2}});
    const float snap = std::max(vertexSnap, coordinateResolution(face.vertices));
    m_fSnapSquared = snap * snap;
}

bool CSGBrushOperation::FaceSplitter::isSamePoint(const ZEPH::Vector2& a, const ZEPH::Vector2& b) const
{
    return (a - b).squaredLength() < m_fSnapSquared;
}

bool CSGBrushOperation::FaceSplitter::isDegenerate(const Triangle& triangle) const
{
    const ZEPH::Vector2& p0 = pointOf(triangle.corners[0]);
    const ZEPH::Vector2& p1 = pointOf(triangle.corners[1]);
    const ZEPH::Vector2& p2 = pointOf(triangle.corners[2]);
    return (p1 - p0).cross(p2 - p0) < m_fSnapSquared;
}

bool CSGBrushOperation::FaceSplitter::areParallel(const ZEPH::Vector2& p, const ZEPH::Vector2& q,
                                                  const ZEPH::Vector2& r, const ZEPH::Vector2& s) const
{
    const ZEPH::Vector2 first = q - p;
    const ZEPH::Vector2 second = s - r;
    const float lengthFirst = first.squaredLength();
    const float lengthSecond = second.squaredLength();
    if (lengthFirst < m_fSnapSquared || lengthSecond < m_fSnapSquared)
        return true;
    const float along = first.dot(second);
    return std::min(lengthFirst, lengthSecond) - along * along / std::max(lengthFirst, lengthSecond) < m_fSnapSquared;
}

bool CSGBrushOperation::FaceSplitter::isOnSegment(const ZEPH::Vector2& point, const ZEPH::Vector2& p,
                                                  const ZEPH::Vector2& q) const
{
    return isSamePoint(closestOnSplitterSegment(point, p, q), point);
}

ZEPH::Vector2 CSGBrushOperation::FaceSplitter::interpolateEdgeUV(const ZEPH::Vector2& x, std::int32_t from,
                                                                 std::int32_t to) const
{
    const Vertex& p = m_vertices[std::size_t(from)];
    const Vertex& q = m_vertices[std::size_t(to)];
    const float length = (q.point - p.point).length();
    if (length < 1e-5f)
        return p.uv;
    return p.uv + (q.uv - p.uv) * ((x - p.point).length() / length);
}

ZEPH::Vector2 CSGBrushOperation::FaceSplitter::interpolateTriangleUV(const ZEPH::Vector2& x,
                                                                     const Triangle& triangle) const
{
    const Vertex& v0 = m_vertices[std::size_t(triangle.corners[0])];
    const Vertex& v1 = m_vertices[std::size_t(triangle.corners[1])];
    const Vertex& v2 = m_vertices[std::size_t(triangle.corners[2])];
    for (const Vertex* corner : {&v0, &v1, &v2})
        if ((x - corner->point).squaredLength() < 1e-10f)
            return corner->uv;
    const ZEPH::Vector2 e1 = v1.point - v0.point;
    const ZEPH::Vector2 e2 = v2.point - v0.point;
    const ZEPH::Vector2 d = x - v0.point;
    const float e11 = e1.dot(e1);
    const float e12 = e1.dot(e2);
    const float e22 = e2.dot(e2);
    const float den = e11 * e22 - e12 * e12;
    if (den == 0.0f)
        return v0.uv;
    const float v = (e22 * d.dot(e1) - e12 * d.dot(e2)) / den;
    const float w = (e11 * d.dot(e2) - e12 * d.dot(e1)) / den;
    return v0.uv * (1.0f - v - w) + v1.uv * v + v2.uv * w;
}

void CSGBrushOperation::FaceSplitter::splitAtEdge(std::size_t t, int edge, std::int32_t vertex)
{
    const Triangle old = m_triangles[t];
    const std::int32_t from = old.corners[edge];
    const std::int32_t to = old.corners[(edge + 1) % 3];
    const std::int32_t opposite = old.corners[(edge + 2) % 3];
    m_triangles[t] = {{vertex, to, opposite}};
    m_triangles.insert(m_triangles.begin() + std::ptrdiff_t(t) + 1, Triangle{{opposite, from, vertex}});
}

void CSGBrushOperation::FaceSplitter::removeTriangle(std::size_t t)
{
    m_triangles.erase(m_triangles.begin() + std::ptrdiff_t(t));
}

std::int32_t CSGBrushOperation::FaceSplitter::addVertex(const Vertex& vertex)
{
    m_nSteps += m_vertices.size();
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
        if (isSamePoint(m_vertices[i].point, vertex.point))
            return std::int32_t(i);
    m_vertices.push_back(vertex);
    return std::int32_t(m_vertices.size() - 1);
}

std::int32_t CSGBrushOperation::FaceSplitter::insertPoint(const ZEPH::Vector2& x)
{
    std::int32_t index = -1;
    std::size_t t = 0;
    while (t < m_triangles.size())
    {
        ++m_nSteps;
        const Triangle triangle = m_triangles[t];
        if (isDegenerate(triangle))
        {
            ++t;
            continue;
        }
        for (std::int32_t corner : triangle.corners)
            if (isSamePoint(x, pointOf(corner)))
                return corner;

        bool edgeHandled = false;
        bool advanced = false;
        for (int e = 0; e < 3 && !edgeHandled; ++e)
        {
            const std::int32_t from = triangle.corners[e];
            const std::int32_t to = triangle.corners[(e + 1) % 3];
            const std::int32_t opposite = triangle.corners[(e + 2) % 3];
            if (!isOnSegment(x, pointOf(from), pointOf(to)))
                continue;
            edgeHandled = true;
            index = addVertex({x, interpolateEdgeUV(x, from, to)});
            if (index == opposite)
            {
                removeTriangle(t);
                advanced = true;
            }
            else if (areParallel(pointOf(index), pointOf(from), pointOf(index), pointOf(opposite)) &&
                     areParallel(pointOf(index), pointOf(to), pointOf(index), pointOf(opposite)))
            {
                ++t;
                advanced = true;
            }
            else
            {
                splitAtEdge(t, e, index);
                t += 2;
                advanced = true;
            }
        }
        if (advanced)
            continue;

        if (ZEPH::PolygonUtil::pointInTriangle(x, pointOf(triangle.corners[0]), pointOf(triangle.corners[1]),
                                               pointOf(triangle.corners[2])))
        {
            index = addVertex({x, interpolateTriangleUV(x, triangle)});
            for (int e = 0; e < 3; ++e)
            {
                const Triangle piece{{triangle.corners[e], triangle.corners[(e + 1) % 3], index}};
                if (!isDegenerate(piece))
                    m_triangles.push_back(piece);
            }
            removeTriangle(t);
            return index;
        }
        ++t;
    }
    return index;
}

void CSGBrushOperation::FaceSplitter::cutEdges(const ZEPH::Vector2& p, const ZEPH::Vector2& q, Chain& chain)
{
    std::size_t t = 0;
    std::size_t changes = 0;
    while (t < m_triangles.size() && m_triangles.size() < kMaxSplitterTriangles &&
           m_vertices.size() < kMaxSplitterVertices && changes < kMaxCutChanges)
    {
        ++m_nSteps;
        const Triangle triangle = m_triangles[t];
        bool changed = false;
        for (int e = 0; e < 3 && !changed; ++e)
        {
            const std::int32_t from = triangle.corners[e];
            const std::int32_t to = triangle.corners[(e + 1) % 3];
            const std::int32_t opposite = triangle.corners[(e + 2) % 3];
            const ZEPH::Vector2& edgeFrom = pointOf(from);
            const ZEPH::Vector2& edgeTo = pointOf(to);

            ZEPH::Vector2 meeting;
            const ZEPH::Vector2 nearP = closestOnSplitterSegment(p, edgeFrom, edgeTo);
            const ZEPH::Vector2 nearQ = closestOnSplitterSegment(q, edgeFrom, edgeTo);
            if (isSamePoint(nearP, p))
                meeting = nearP;
            else if (isSamePoint(nearQ, q))
                meeting = nearQ;
            else if (!ZEPH::PolygonUtil::segmentIntersection(p, q, edgeFrom, edgeTo, &meeting))
                continue;

            if (isSamePoint(meeting, edgeFrom) || isSamePoint(meeting, edgeTo) || areParallel(p, q, edgeFrom, edgeTo))
                continue;

            const std::int32_t index = addVertex({meeting, interpolateEdgeUV(meeting, from, to)});
            addToChain(chain, index);
            if (index == opposite)
            {
                removeTriangle(t);
            }
            else
            {
                if (isOnSegment(pointOf(opposite), p, q))
                    addToChain(chain, opposite);
                splitAtEdge(t, e, index);
            }
            changed = true;
        }
        // A changed triangle index holds the next triangle to examine.
        if (changed)
            ++changes;
        else
            ++t;
    }
}

void CSGBrushOperation::FaceSplitter::addToChain(Chain& chain, std::int32_t index) const
{
    m_nSteps += chain.size();
    if (index < 0 || std::find(chain.begin(), chain.end(), index) != chain.end())
        return;
    if (chain.empty())
    {
        chain.push_back(index);
        return;
    }
    const ZEPH::Vector2& point = pointOf(index);
    const ZEPH::Vector2& first = pointOf(chain.front());
    const ZEPH::Vector2& reference = chain.size() == 1 ? point : pointOf(chain.back());
    const ZEPH::Vector2 extent = reference - first;
    const int axis = std::fabs(extent.y) > std::fabs(extent.x) ? 1 : 0;
    if (chain.size() == 1)
    {
        chain.insert(point[axis] < first[axis] ? chain.begin() : chain.end(), index);
        return;
    }
    // A chain sorted on one axis ascends on it. On a segment near 45 degrees the axis of a
    // later entry can flip to one on which the chain descends; the search then runs the
    // chain's own way, or the entry would land at the wrong end and the collapse would tear
    // holes into the face.
    const bool descending = reference[axis] < first[axis];
    auto position = std::find_if(chain.begin(), chain.end(), [&](std::int32_t entry) {
        return descending ? pointOf(entry)[axis] < point[axis] : pointOf(entry)[axis] > point[axis];
    });
    chain.insert(position, index);
}

void CSGBrushOperation::FaceSplitter::collapseChain(const Chain& chain)
{
    if (chain.size() < 3)
        return;
    const int segments = int(chain.size()) - 1;
    for (int k = 1; k < segments && m_triangles.size() < kMaxSplitterTriangles; ++k)
    {
        const bool fromStart = k <= segments / 2;
        const std::int32_t target = fromStart ? chain[0] : chain[std::size_t(segments)];
        const std::int32_t inner = fromStart ? chain[std::size_t(k)] : chain[std::size_t(segments + segments / 2 - k)];

        std::vector<std::size_t> collected;
        std::vector<std::int32_t> leftovers;
        const std::size_t triangleCount = m_triangles.size();
        m_nSteps += triangleCount;
        for (std::size_t t = 0; t < triangleCount; ++t)
        {
            const Triangle triangle = m_triangles[t];
            const int position = int(std::find(std::begin(triangle.corners), std::end(triangle.corners), inner) -
                                     std::begin(triangle.corners));
            if (position == 3)
                continue;
            collected.push_back(t);
            const std::int32_t outerFirst = triangle.corners[(position + 1) % 3];
            const std::int32_t outerSecond = triangle.corners[(position + 2) % 3];
            if (outerFirst == target || outerSecond == target)
                continue;
            if (areParallel(pointOf(target), pointOf(outerFirst), pointOf(target), pointOf(outerSecond)))
            {
                for (std::int32_t outer : {outerFirst, outerSecond})
                    if (std::find(leftovers.begin(), leftovers.end(), outer) == leftovers.end())
                        leftovers.push_back(outer);
            }
            else
            {
                m_triangles.push_back({{target, outerFirst, outerSecond}});
            }
        }
        for (auto it = collected.rbegin(); it != collected.rend(); ++it)
            removeTriangle(*it);

        if (leftovers.empty())
            continue;
        std::size_t t = 0;
        while (t < m_triangles.size() && m_triangles.size() < kMaxSplitterTriangles)
        {
            m_nSteps += leftovers.size();
            const Triangle triangle = m_triangles[t];
            std::size_t next = t + 1;
            for (std::int32_t point : leftovers)
            {
                const ZEPH::Vector2& position = pointOf(point);
                if (isSamePoint(position, pointOf(triangle.corners[0])) ||
                    isSamePoint(position, pointOf(triangle.corners[1])) ||
                    isSamePoint(position, pointOf(triangle.corners[2])))
                    continue;
                int edge = -1;
                for (int e = 0; e < 3 && edge < 0; ++e)
                    if (isOnSegment(position, pointOf(triangle.corners[e]), pointOf(triangle.corners[(e + 1) % 3])))
                        edge = e;
                if (edge < 0)
                    continue;
                if (point == triangle.corners[(edge + 2) % 3])
                {
                    removeTriangle(t);
                    next = t;
                }
                else
                {
                    splitAtEdge(t, edge, point);
                    next = t + 2;
                }
                break;
            }
            t = next;
        }
    }
}

void CSGBrushOperation::FaceSplitter::insertFace(const CSGBrush& brush, int faceIndex)
{
    const CSGBrush::Face& face = brush.faces[std::size_t(faceIndex)];
    ZEPH::Vector2 points[3];
    int pointCount = 0;
    for (int k = 0; k < 3; ++k)
    {
        const ZEPH::Vector3& corner = face.vertices[k];
        ZEPH::Vector3 found;
        if (m_plane.isOnPlane(corner, kSplitterPlaneTolerance))
        {
            found = m_plane.projectPoint(corner);
        }
        else
        {
            const ZEPH::Vector3& following = face.vertices[(k + 1) % 3];
            if (m_plane.isOnPlane(following, kSplitterPlaneTolerance) ||
                m_plane.isFrontSide(corner) == m_plane.isFrontSide(following) ||
                !m_plane.intersectSegment(corner, following, found))
                continue;
        }
        points[pointCount++] = planeCoordinates(m_toPlane.xformPoint(found));
    }

    std::int32_t indices[3] = {-1, -1, -1};
    for (int i = 0; i < pointCount; ++i)
        indices[i] = insertPoint(points[i]);

    Chain chain;
    if (pointCount == 2)
    {
        cutEdges(points[0], points[1], chain);
        addToChain(chain, indices[0]);
        addToChain(chain, indices[1]);
        collapseChain(chain);
    }
    else if (pointCount == 3)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int following = (e + 1) % 3;
            cutEdges(points[e], points[following], chain);
            addToChain(chain, indices[e]);
            addToChain(chain, indices[following]);
            collapseChain(chain);
            chain.clear();
        }
    }
}

void CSGBrushOperation::FaceSplitter::emitTriangles(FacePool& pool, std::int32_t colorValue, bool fromB,
                                                    std::int32_t uvMode) const
{
    for (const Triangle& triangle : m_triangles)
    {
        ZEPH::Vector3 corners[3];
        ZEPH::Vector2 uvs[3];
        for (int k = 0; k < 3; ++k)
        {
            const Vertex& vertex = m_vertices[std::size_t(triangle.corners[k])];
            corners[k] = m_toWorld.xformPoint(ZEPH::Vector3(vertex.point.x, vertex.point.y, 0.0f));
            uvs[k] = vertex.uv;
        }
        pool.addTriangle(corners, uvs, colorValue, fromB, uvMode);
    }
}
}
