#pragma once

#include "engine/math/Vector3.h"
#include "logic/world/PathNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// A found block-grid path, start cell first and the cell reached last, and how far a follower
// has walked it. It owns its nodes.
class PathEntity
{
public:
    explicit PathEntity(std::vector<std::unique_ptr<PathNode>> points);

    std::int32_t length() const { return static_cast<std::int32_t>(m_points.size()); }
    // The cell of point i as a position; the zero vector outside 0 .. length - 1.
    ZEPH::Vector3 pointPos(std::int32_t index) const;
    const PathNode* point(std::int32_t index) const { return m_points[static_cast<std::size_t>(index)].get(); }

    std::int32_t currentIndex = 0;

private:
    std::vector<std::unique_ptr<PathNode>> m_points;
};
}
