#pragma once

#include "engine/helpergeometry/SimplePrimitiveVertex.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class QueryObject;
class QueryObjectManager;
class SceneNode;
}

namespace QUADRON
{
// The translucent solids of the debug drawing: hexahedra of eight vertices each (the ring of
// vertices 0 to 3 and the ring of 4 to 7), collected during a frame and flushed into one query
// object as six quads a group. Main thread only.
class DebugDrawSideBatch
{
public:
    static constexpr std::uint32_t GroupSize = 8;
    static constexpr std::uint32_t QuadsPerGroup = 6;
    // Thick segments shorter than this add nothing.
    static constexpr float MinSegmentLength = 1e-4f;

    // With depth test on the object blends behind other geometry and writes no depth; without
    // it, it draws over everything and writes depth.
    DebugDrawSideBatch(const char* queryName, bool depthTest);
    ~DebugDrawSideBatch();
    DebugDrawSideBatch(const DebugDrawSideBatch&) = delete;
    DebugDrawSideBatch& operator=(const DebugDrawSideBatch&) = delete;

    // Makes the query object under the node when the query-object manager and a camera exist;
    // the flush tries again while there is none.
    void attach(ZEPH::SceneNode* node);
    // The eight points as they stand, one group.
    void addGroup(const ZEPH::Vector3 (&points)[8], std::uint32_t colour);
    // A square prism of half thickness around the segment from a to b.
    void addThickSegment(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float halfThickness, std::uint32_t colour);
    // The collected vertices into the query object, with the faces of every full group; the
    // list is emptied.
    void flush();
    // Forgets the collected vertices.
    void discard() { m_vertices.clear(); }

    const std::vector<ZEPH::SimplePrimitiveVertex>& getVertices() const { return m_vertices; }
    // Null while none could be made.
    ZEPH::QueryObject* getQueryObject() const { return m_pQueryObject; }
    const ZEPH::String& getName() const { return m_strName; }

private:
    void addVertex(const ZEPH::Vector3& point, std::uint32_t colour);
    void ensureQueryObject();
    void releaseQueryObject();

    ZEPH::String m_strName;
    bool m_bDepthTest;
    std::vector<ZEPH::SimplePrimitiveVertex> m_vertices;
    ZEPH::QueryObjectManager* m_pManager = nullptr;
    ZEPH::QueryObject* m_pQueryObject = nullptr;
    ZEPH::SceneNode* m_pNode = nullptr;
};
}
