/*
 * Takes over a finished list of path nodes and gives a node's integer cell coordinates as a float
 * position, after a bounds check.
 */
#include "logic/world/PathEntity.h"

namespace QUADRON
{
PathEntity::PathEntity(std::vector<std::unique_ptr<PathNode>> points)
    : m_points(std::move(points))
{
}

ZEPH::Vector3 PathEntity::pointPos(std::int32_t index) const
{
    if (index < 0 || index >= length())
        return ZEPH::Vector3::ZERO;
    const PathNode& node = *m_points[static_cast<std::size_t>(index)];
    return ZEPH::Vector3(static_cast<float>(node.x), static_cast<float>(node.y), static_cast<float>(node.z));
}
}
