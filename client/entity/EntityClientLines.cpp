/*
 * Draws single coloured line segments by writing vertex pairs into a shared line renderable.
 */
#include "client/entity/EntityClient.h"

#include "client/objectrender/ObjectRenderManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstring>

namespace QUADRON
{
namespace
{
// A line vertex: x, y, z as floats, then the colour.
std::uint8_t* writeLineVertex(std::uint8_t* out, const ZEPH::Vector3& position, std::uint32_t colour)
{
    const float xyz[3] = {position.x, position.y, position.z};
    std::memcpy(out, xyz, sizeof(xyz));
    std::memcpy(out + sizeof(xyz), &colour, sizeof(colour));
    return out + ZEPH::LineRenderable::VertexStride;
}
}

void EntityClient::addLineSegment(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour)
{
    // A segment with either end marked invalid is dropped whole.
    if (from == ZEPH::Vector3::INVALID || to == ZEPH::Vector3::INVALID)
        return;
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    ZEPH::LineRenderable* line = manager != nullptr ? manager->getLineRenderable(2) : nullptr;
    std::uint8_t* vertices = nullptr;
    // Space for both vertices is locked before anything is written; if that fails, nothing is
    // drawn.
    if (line == nullptr || !line->lockVertices(2, &vertices))
        return;
    // The inner call writes the first end and returns where the second one goes.
    writeLineVertex(writeLineVertex(vertices, from, colour), to, colour);
}
}
