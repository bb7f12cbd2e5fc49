/*
 * Turns the cells and side faces of the serializer's last rebuild into coloured quads, two for a
 * cell and one for a side face.
 */
#include "client/render/global/CloudGeometry.h"

#include "client/render/cloud/CloudSerializer.h"
#include "engine/math/Color.h"

namespace QUADRON
{
void cloudLayerQuads(const CloudSerializer& serializer, std::vector<CloudQuad>& quads)
{
    using V = ZEPH::Vector3;
    static const std::uint32_t bottomColour = ZEPH::Color(0.6f, 0.6f, 0.6f, 0.6f).getAsABGR();
    static const std::uint32_t topColour = ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f).getAsABGR();
    static const std::uint32_t sideColour = ZEPH::Color(0.9f, 0.9f, 0.9f, 0.9f).getAsABGR();
    // Integer division first: an odd grid keeps its cells on even coordinates.
    const auto centre = static_cast<float>(-(serializer.getBuiltSize().x / 2) * 2);
    const float low = CloudBottomHeight;
    const float high = CloudTopHeight;
    quads.clear();
    // This is the exact number of quads, so the vector does not grow while it is filled.
    quads.reserve(serializer.getCells().size() * 2 + serializer.getSideFaces().size());
    for (const CloudGridPoint& cell : serializer.getCells())
    {
        // With 32 columns centre is -32: cell 0 spans -32 to -30 and cell 31 spans 30 to 32.
        const float x0 = static_cast<float>(cell.x * 2) + centre;
        const float z0 = static_cast<float>(cell.z * 2) + centre;
        const float x1 = x0 + 2.0f;
        const float z1 = z0 + 2.0f;
        quads.push_back({{V(x0, low, z0), V(x1, low, z0), V(x1, low, z1), V(x0, low, z1)}, bottomColour});
        // The corners run the opposite way round from the bottom's, so that the bottom faces down
        // and the top up.
        quads.push_back({{V(x0, high, z0), V(x0, high, z1), V(x1, high, z1), V(x1, high, z0)}, topColour});
    }
    for (const CloudSideFace& face : serializer.getSideFaces())
    {
        const float xa = static_cast<float>(face.x1 * 2) + centre;
        const float za = static_cast<float>(face.z1 * 2) + centre;
        const float xb = static_cast<float>(face.x2 * 2) + centre;
        const float zb = static_cast<float>(face.z2 * 2) + centre;
        quads.push_back({{V(xa, low, za), V(xb, low, zb), V(xb, high, zb), V(xa, high, za)}, sideColour});
    }
}
}
