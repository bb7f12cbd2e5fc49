#pragma once

#include "client/blockrender/StudDrawList.h"
#include "client/blockrender/StudVertex.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
struct BlockRenderConfig;

// The stud lists of one section: a flat textured square for the stud tops and one for their
// bases (circle list), and one camera-facing rectangle per stud for its side (rectangle list).
// Filled on the tessellation thread while the section builds; the shaders shape the studs.
class SectionStuds
{
public:
    SectionStuds();

    // The position's stable stud choice: the hash of the packed position against the density.
    static std::uint32_t densityKey(std::int32_t x, std::int32_t y, std::int32_t z);
    static std::uint32_t densityHash(std::uint32_t key);
    static bool hasStudsAt(std::int32_t x, std::int32_t y, std::int32_t z, float density);

    void addBlockStuds(std::int32_t x, std::int32_t y, std::int32_t z, const BlockRenderConfig& config,
                       const ZEPH::Color& tint);
    void addCircle(float px, float py, float pz, const ZEPH::Color& colour);
    void addRectangles(float px, float py, float pz, const ZEPH::Color& colour);
    void clear();

    // Main thread: the rectangles, then the circles, to their GPU buffers; the vertex lists
    // are emptied.
    void flush();
    // The rectangle renderable, then the circle one, each only with geometry, to "Tessellator".
    void submit();

    const std::vector<StudCircleVertex>& getCircleVertices() const { return m_circles; }
    const std::vector<StudRectangleVertex>& getRectangleVertices() const { return m_rectangles; }
    const StudDrawList& getCircleList() const { return m_circleList; }
    const StudDrawList& getRectangleList() const { return m_rectangleList; }

private:
    std::vector<StudCircleVertex> m_circles;
    std::vector<StudRectangleVertex> m_rectangles;
    StudDrawList m_circleList;
    StudDrawList m_rectangleList;
};
}
