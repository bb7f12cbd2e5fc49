/*
 * Decides whether geometry from a script may become a brush, stopping at the first fault and
 * logging it under the operation's name. The face count is tested first, so an oversized list is
 * refused without walking through it. The vertices follow, then each coordinate set.
 */
#include "logic/csg/ScriptBrushCheck.h"

#include "engine/log/Log.h"
#include "engine/script/VectorTables.h"
#include "logic/csg/CSGShape.h"

#include <cmath>

namespace QUADRON
{
bool acceptScriptBrush(const char* operation, const std::vector<ZEPH::Vector3>& vertices,
                       const std::vector<const std::vector<ZEPH::Vector2>*>& coordinateSets)
{
    // The division rounds down, so one or two left-over vertices do not count as a face.
    if (vertices.size() / 3 > CSGShape::MaxScriptBrushFaces)
    {
        ZEPH_LOG_ERROR("%s: %zu faces are more than the %zu a brush may have", operation, vertices.size() / 3,
                       CSGShape::MaxScriptBrushFaces);
        return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const ZEPH::Vector3& vertex = vertices[i];
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z))
        {
            ZEPH_LOG_ERROR("%s: a vertex is not a finite number", operation);
            return false;
        }
        // An entry that is no table reads as the largest float, which no brush table can carry
        // back: the brush written and read again would lose the face.
        if (vertex.x == LUA_REGISTER::InvalidComponent || vertex.y == LUA_REGISTER::InvalidComponent ||
            vertex.z == LUA_REGISTER::InvalidComponent)
        {
            ZEPH_LOG_ERROR("%s: vertex %zu is no vector table", operation, i + 1);
            return false;
        }
    }
    for (const std::vector<ZEPH::Vector2>* set : coordinateSets)
    {
        // Each set pointer must be non-null; an absent list is passed as an empty vector, which is
        // accepted.
        for (const ZEPH::Vector2& pair : *set)
        {
            if (!std::isfinite(pair.x) || !std::isfinite(pair.y))
            {
                ZEPH_LOG_ERROR("%s: a texture coordinate is not a finite number", operation);
                return false;
            }
        }
    }
    return true;
}
}
