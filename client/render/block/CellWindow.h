#pragma once

#include <cstdint>

namespace QUADRON
{
// The ids (the mask id when set) and the light (sky, R, G, B, 0..15 as the chunks answer them)
// of a block and the 26 cells around it, read from flat arrays that either the block alone or
// a whole section filled, the four types of a cell side by side. Offsets -1..1 on each axis.
struct CellWindow
{
    const std::uint32_t* ids = nullptr;
    const std::uint8_t* light = nullptr;
    int strideY = 0;
    int strideZ = 0;
    // Where a section filled it: each cell's light as one word (sky, R, G, B, low byte first),
    // the sky byte already scaled as the corner light reads it for scaledMultiplier and
    // scaledFullSky (see SectionCells::scaleSky).
    const std::uint32_t* scaled = nullptr;
    float scaledMultiplier = 0.0f;
    bool scaledFullSky = false;

    int offset(int dx, int dy, int dz) const { return dy * strideY + dz * strideZ + dx; }
    std::uint32_t idAt(int dx, int dy, int dz) const { return ids[offset(dx, dy, dz)]; }
    int lightAt(int type, int dx, int dy, int dz) const { return light[offset(dx, dy, dz) * 4 + type]; }
};
}
