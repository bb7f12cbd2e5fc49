/*
 * Answers path queries on the loaded mesh, either as corner points or as a walk of evenly sized
 * steps along the surface. Both find the polygons nearest to start and end, then a corridor of
 * polygons between them. The corner path is pulled straight through that corridor; the smooth one
 * walks a copy of it, dropping polygons from the front as it passes them. Results sit in member
 * arrays that the next query of the same kind overwrites.
 */
#include "engine/navigation/Navigation.h"

#include "engine/log/Log.h"
#include "engine/navigation/NavigationTileCheck.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
// Only the next few corners matter, as the steering is worked out afresh on every step.
constexpr int kSteerPoints = 3;
constexpr int kMaxVisited = 16;

float* asFloats(Vector3& v) { return &v.x; }

// Tests for an upright cylinder: distance in x and z against the radius, height on its own.
bool isNearOnGround(const float* a, const float* b, float radius, float height)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return dx * dx + dz * dz < radius * radius && std::fabs(dy) < height;
}
}

void Navigation::getSearchExtents(float* extents) const
{
    dtVcopy(extents, m_searchExtents);
    if (m_pNavMesh == nullptr)
        return;
    // A box kMaxSearchTileSpan - 2 tiles wide covers at most kMaxSearchTileSpan slots, rounding
    // at both ends included.
    const dtNavMeshParams& params = *m_pNavMesh->getParams();
    // Extents are half sizes, hence the 0.5: for a span of 10 the box reaches 4 tiles to each
    // side, 8 in all. The height is not limited.
    const float tiles = static_cast<float>(kMaxSearchTileSpan - 2) * 0.5f;
    extents[0] = dtMin(extents[0], params.tileWidth * tiles);
    extents[2] = dtMin(extents[2], params.tileHeight * tiles);
}

// Reads the mesh's parameters, so a mesh must be loaded; both path methods check that first.
bool Navigation::isSearchablePoint(const Vector3& point) const
{
    const float coordinates[3] = {point.x, point.y, point.z};
    for (float value : coordinates)
        if (!std::isfinite(value) || std::fabs(value) > kMaxNavigationCoordinate)
            return false;
    // Detour truncates the point's offset over the tile edge to an int tile coordinate.
    const dtNavMeshParams& params = *m_pNavMesh->getParams();
    const double edges[2] = {params.tileWidth, params.tileHeight};
    const double offsets[2] = {double(point.x) - params.orig[0], double(point.z) - params.orig[2]};
    // The 1.0e9 limit keeps the tile coordinate inside an int, which ends near 2.1e9. Writing
    // !(edge > 0) also refuses NaN.
    for (int k = 0; k < 2; ++k)
        if (!(edges[k] > 0.0) || !std::isfinite(edges[k]) || std::fabs(offsets[k] / edges[k]) > 1.0e9)
            return false;
    return true;
}

// Clears both references first, so a failed search can't leave those of an earlier query. Detour
// reports 0 when no polygon lies within the box.
bool Navigation::findEndPolygons()
{
    m_startRef = 0;
    m_endRef = 0;
    if (!isSearchablePoint(m_start) || !isSearchablePoint(m_end))
    {
        ZEPH_LOG_ERROR("Path query from (%g, %g, %g) to (%g, %g, %g) lies outside what navigation can search",
                       double(m_start.x), double(m_start.y), double(m_start.z), double(m_end.x), double(m_end.y),
                       double(m_end.z));
        return false;
    }
    float extents[3];
    getSearchExtents(extents);
    m_pQuery->findNearestPoly(asFloats(m_start), extents, &m_filter, &m_startRef, nullptr);
    m_pQuery->findNearestPoly(asFloats(m_end), extents, &m_filter, &m_endRef, nullptr);
    return m_startRef != 0 && m_endRef != 0;
}

// Without a mesh it returns before writing points and count, so the caller has to give them values
// beforehand. When no path is found, count is 0.
void Navigation::findStraightPath(const Vector3& start, const Vector3& end, const Vector3*& points, int& count)
{
    m_start = start;
    m_end = end;
    if (m_pNavMesh == nullptr)
        return;
    m_nCorridorCount = 0;
    m_nStraightCount = 0;
    if (findEndPolygons())
    {
        m_pQuery->findPath(m_startRef, m_endRef, asFloats(m_start), asFloats(m_end), &m_filter, m_corridor,
                           &m_nCorridorCount, kMaxCorridor);
        if (m_nCorridorCount > 0)
        {
            float target[3];
            dtVcopy(target, asFloats(m_end));
            // If the end can't be reached, Detour returns a corridor to the nearest polygon it
            // found. The target is then moved onto that last polygon so the line ends inside the
            // corridor.
            if (m_corridor[m_nCorridorCount - 1] != m_endRef)
                m_pQuery->closestPointOnPoly(m_corridor[m_nCorridorCount - 1], asFloats(m_end), target, nullptr);
            m_pQuery->findStraightPath(asFloats(m_start), target, m_corridor, m_nCorridorCount,
                                       asFloats(m_straightPath[0]), m_straightFlags, m_straightRefs,
                                       &m_nStraightCount, kMaxStraightPoints);
        }
    }
    points = m_straightPath;
    count = m_nStraightCount;
}

// Brings the corridor up to date after a move, so that m_walk[0] is again the polygon the walker
// stands on. Corridor 1 2 3 4 with visited 1 2 3 becomes 3 4; a sidestep from 1 to 9 turns 1 2 3
// into 9 1 2 3. Without a common polygon it stays as it was.
void Navigation::mergeVisitedIntoCorridor(const dtPolyRef* visited, int visitedCount)
{
    int furthestPath = -1;
    int furthestVisited = -1;
    for (int i = m_nWalkCount - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = visitedCount - 1; j >= 0; --j)
            if (m_walk[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
            }
    if (furthestPath < 0)
        return;
    // The visited polygons from the last back to the match, then the corridor after the match.
    const int requiredVisited = visitedCount - furthestVisited;
    // When the corridor would outgrow its array, polygons at the far end are dropped.
    const int tail = dtMin(m_nWalkCount - furthestPath - 1, kMaxCorridor - requiredVisited);
    // The tail moves first, before the visited polygons overwrite its old place, and memmove is
    // needed because the ranges can overlap.
    if (tail > 0)
        std::memmove(m_walk + requiredVisited, m_walk + furthestPath + 1, sizeof(dtPolyRef) * static_cast<std::size_t>(tail));
    for (int i = 0; i < requiredVisited; ++i)
        m_walk[i] = visited[visitedCount - 1 - i];
    m_nWalkCount = requiredVisited + dtMax(tail, 0);
}

void Navigation::appendSmoothPoint(const float* point)
{
    if (m_nSmoothCount < kMaxSmoothPoints)
        dtVcopy(asFloats(m_smoothPath[m_nSmoothCount++]), point);
}

// Moves iter one step towards the next corner and records the point. Returns true while there is
// more to walk; false means the target was reached, nothing is left to steer at, or the corridor
// has run out.
bool Navigation::smoothStep(float* iter, const float* target, float step, float slop)
{
    float steerPath[kSteerPoints * 3];
    unsigned char steerFlags[kSteerPoints];
    dtPolyRef steerRefs[kSteerPoints];
    int steerCount = 0;
    m_pQuery->findStraightPath(iter, target, m_walk, m_nWalkCount, steerPath, steerFlags, steerRefs, &steerCount,
                               kSteerPoints);
    if (steerCount == 0)
        return false;
    int steer = 0;
    // Skips corners already within slop, with height practically ignored by the 1000 limit. The
    // start of an off-mesh connection is never skipped, since it has to be crossed below.
    while (steer < steerCount)
    {
        const float* point = &steerPath[steer * 3];
        if ((steerFlags[steer] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0 ||
            !isNearOnGround(point, iter, slop, 1000.0f))
            break;
        ++steer;
    }
    if (steer >= steerCount)
        return false;
    const float* steerPos = &steerPath[steer * 3];
    const bool endOfPath = (steerFlags[steer] & DT_STRAIGHTPATH_END) != 0;
    const bool offMeshConnection = (steerFlags[steer] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
    const dtPolyRef steerRef = steerRefs[steer];

    // The height is left out, so step is measured along the ground.
    float delta[3] = {steerPos[0] - iter[0], 0.0f, steerPos[2] - iter[2]};
    const float length = std::sqrt(dtVdot(delta, delta));
    float moveTarget[3];
    // The last point and a connection's start are not overshot: 0.3 away with a step of 0.5, the
    // walker lands on them. Otherwise it goes a full step, so a corner 2 away scales delta by
    // 0.25.
    if ((endOfPath || offMeshConnection) && length < step)
        dtVcopy(moveTarget, steerPos);
    else
        dtVmad(moveTarget, iter, delta, length > 0.0f ? step / length : 0.0f);
    moveTarget[1] = iter[1];

    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    // Slides along walls instead of leaving the mesh, and lists the polygons crossed. It does not
    // follow the surface height, which getPolyHeight supplies afterwards.
    m_pQuery->moveAlongSurface(m_walk[0], iter, moveTarget, &m_filter, result, visited, &visitedCount, kMaxVisited);
    mergeVisitedIntoCorridor(visited, visitedCount);
    const float previousHeight = iter[1];
    dtVcopy(iter, result);
    m_pQuery->getPolyHeight(m_walk[0], result, &iter[1]);

    // Arrival also needs the height to have changed by less than 1 in this step. The exact target
    // then replaces the approximate position.
    if (endOfPath && isNearOnGround(iter, steerPos, slop, 1.0f) && std::fabs(iter[1] - previousHeight) < 1.0f)
    {
        dtVcopy(iter, target);
        appendSmoothPoint(iter);
        return false;
    }
    if (offMeshConnection && isNearOnGround(iter, steerPos, slop, 1.0f) && std::fabs(iter[1] - previousHeight) < 1.0f)
    {
        dtPolyRef previousRef = 0;
        dtPolyRef polyRef = m_walk[0];
        int passed = 0;
        // Finds the connection's polygon and the one before it, which Detour needs to tell the
        // direction of travel. In corridor 1 2 3 with connection 2, previousRef ends as 1 and
        // polyRef as 2, and passed is 2, so only 3 remains.
        while (passed < m_nWalkCount && polyRef != steerRef)
        {
            previousRef = polyRef;
            polyRef = m_walk[passed];
            ++passed;
        }
        for (int i = passed; i < m_nWalkCount; ++i)
            m_walk[i - passed] = m_walk[i];
        m_nWalkCount -= passed;
        float connectionStart[3];
        float connectionEnd[3];
        if (dtStatusSucceed(
                m_pNavMesh->getOffMeshConnectionPolyEndPoints(previousRef, polyRef, connectionStart, connectionEnd)))
        {
            appendSmoothPoint(connectionStart);
            // Doubles the start point when the count is odd, so the landing point gets an even
            // index: from 4 points, the start is added as the 5th and 6th, and the landing point
            // has index 6.
            if ((m_nSmoothCount & 1) != 0)
                appendSmoothPoint(connectionStart);
            dtVcopy(iter, connectionEnd);
            m_pQuery->getPolyHeight(m_walk[0], iter, &iter[1]);
        }
    }
    appendSmoothPoint(iter);
    return m_nWalkCount > 0;
}

// Takes steps of length step along the ground, treating a corner as reached within slop. As with
// the corner path, points and count are not written when there is no mesh.
void Navigation::findSmoothPath(const Vector3& start, const Vector3& end, const Vector3*& points, int& count,
                                float step, float slop)
{
    m_start = start;
    m_end = end;
    if (m_pNavMesh == nullptr)
        return;
    m_nCorridorCount = 0;
    m_nSmoothCount = 0;
    // The walk divides by the step and compares squared distances with the slop's square.
    if (!(step > 0.0f) || !std::isfinite(step) || !(slop >= 0.0f) || !std::isfinite(slop))
        ZEPH_LOG_ERROR("Smoothed path step %g is not positive or its slop %g is negative", double(step), double(slop));
    else if (findEndPolygons())
    {
        m_pQuery->findPath(m_startRef, m_endRef, asFloats(m_start), asFloats(m_end), &m_filter, m_corridor,
                           &m_nCorridorCount, kMaxCorridor);
        if (m_nCorridorCount > 0)
        {
            // The walk uses up its corridor, so it works on a copy and m_corridor keeps the full
            // path.
            std::memcpy(m_walk, m_corridor, sizeof(dtPolyRef) * static_cast<std::size_t>(m_nCorridorCount));
            m_nWalkCount = m_nCorridorCount;
            float iter[3];
            float target[3];
            // Both ends are put on the mesh first, as the given points may float above it or lie
            // beside it.
            m_pQuery->closestPointOnPoly(m_startRef, asFloats(m_start), iter, nullptr);
            m_pQuery->closestPointOnPoly(m_corridor[m_nCorridorCount - 1], asFloats(m_end), target, nullptr);
            appendSmoothPoint(iter);
            // Each step that returns true adds a point, so the limit on points also ends a walk
            // that makes no headway.
            while (m_nSmoothCount < kMaxSmoothPoints && smoothStep(iter, target, step, slop))
            {
            }
        }
    }
    points = m_smoothPath;
    count = m_nSmoothCount;
}
}
