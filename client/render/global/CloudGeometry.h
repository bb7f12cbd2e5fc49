#pragma once

#include "client/render/global/SkyGeometry.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class CloudSerializer;

// One quad of the block cloud layer with the colour of its four corners (red in the lowest byte).
struct CloudQuad
{
    SkyQuad corners;
    std::uint32_t colour = 0;
};

// The heights of the cloud slab in the cloud node's space.
inline constexpr float CloudBottomHeight = 128.0f;
inline constexpr float CloudTopHeight = 132.0f;

// The layer of the serializer's last rebuild, centred on the node: for every cell a shaded bottom
// and a white top of 2 x 2, then a lighter wall for every side face. The node's scale of 12 makes
// a cell 24 units wide.
void cloudLayerQuads(const CloudSerializer& serializer, std::vector<CloudQuad>& quads);
}
