#pragma once

#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
struct Transform;
}

namespace QUADRON
{
// The vertex of a merged part batch, also its file form: position and uv in world units, the
// unit normal packed as (c + 1) x 127.5 per byte with the part's texture index, colour bytes.
struct StaticBatchVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    std::uint8_t normal[4] = {0, 0, 0, 0};
    std::uint8_t colour[4] = {0, 0, 0, 0};
};
static_assert(sizeof(StaticBatchVertex) == 28);

// One named batch of parts merged into world space.
struct StaticBatchData
{
    std::vector<StaticBatchVertex> vertices;
    // A triangle list into vertices.
    std::vector<std::uint16_t> indices;
    ZEPH::Box bounds;
    // 3x3 rotation and scale by rows, then the translation: how the batcher moves the batch as
    // a group without rebuilding it.
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Set whenever content or transform change; the renderer clears it once rebuilt.
    bool dirty = false;
};

// What a batch takes of one part or part operation: its last surface (not copied: the batch is
// built while the part lives), its placement and its material.
struct StaticBatchPartInput
{
    const std::vector<ZEPH::Vector3>* positions = nullptr;
    const std::vector<ZEPH::Vector3>* normals = nullptr;
    const std::vector<std::int32_t>* indices = nullptr;
    const std::vector<ZEPH::Vector2>* uvs = nullptr;
    const ZEPH::Transform* world = nullptr;
    // A << 24 | R << 16 | G << 8 | B.
    std::uint32_t colour = 0;
    std::int32_t textureIndex = -1;
    // The part's shape, or 7 for any other shape.
    std::int32_t shapeKind = 0;
    ZEPH::Vector3 size{1.0f, 1.0f, 1.0f};
    // x and y scale u and v.
    ZEPH::Vector3 uvScale{1.0f, 1.0f, 1.0f};
};

// A << 24 | R << 16 | G << 8 | B: 255 from 1 up, 0 at 0 or less (and for not a number),
// else value x 255 + 0.5 truncated.
std::uint32_t packBatchColour(const ZEPH::Color& colour);

// Appends one shape in world space. Adds nothing, with an ERROR, when the batch would pass
// 65,536 vertices: its 16-bit indices would wrap.
void appendPart(StaticBatchData& batch, const StaticBatchPartInput& part);
}
