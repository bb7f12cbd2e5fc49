/*
 * Collects a section's occluder quads as byte vertices plus a list of first-vertex indices.
 */
#include "engine/tessrasterize/TessRasterize.h"

namespace ZEPH
{
namespace
{
std::int8_t nearestByte(float value)
{
    return static_cast<std::int8_t>(static_cast<std::int32_t>(value + 0.5f));
}

TessRasterize::Vertex occluderVertex(const TessRasterize::Corner& c, std::uint8_t faceType)
{
    return {nearestByte(c.x), nearestByte(c.y), nearestByte(c.z), 0, faceType};
}
}

void TessRasterize::addQuad(const Corner& c0, const Corner& c1, const Corner& c2, const Corner& c3,
                            std::uint8_t faceType)
{
    // Taken before the corners are added: the third quad gets 8. Sixteen bits index up to 16384
    // quads.
    const auto first = static_cast<std::uint16_t>(m_vertices.size());
    m_vertices.push_back(occluderVertex(c0, faceType));
    m_vertices.push_back(occluderVertex(c1, faceType));
    m_vertices.push_back(occluderVertex(c2, faceType));
    m_vertices.push_back(occluderVertex(c3, faceType));
    m_quads.push_back(first);
}

// The section position stays, so isBuiltFor still matches the old section until a new one is set.
void TessRasterize::reset()
{
    m_vertices.clear();
    m_quads.clear();
}
}
