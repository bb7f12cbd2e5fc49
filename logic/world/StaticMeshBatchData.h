#pragma once

#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "logic/world/ImagePacket.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class ModelEntity;
}

namespace QUADRON
{
// World position, normal, atlas uv, second uv.
struct StaticMeshBatchVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float uv0[2] = {0.0f, 0.0f};
    float uv1[2] = {0.0f, 0.0f};
};
static_assert(sizeof(StaticMeshBatchVertex) == 40);

// Two mesh parts share a batch only with equal keys.
struct StaticMeshBatchKey
{
    bool keySet = false;
    ZEPH::Color customColor{0.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::Color multiCalColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t useTextureAlpha = 0;
    float discardAlpha = 0.0f;
    bool bloom = false;

    bool sameMaterial(const StaticMeshBatchKey& other) const;
};

// 3x3 rotation and scale by rows, then the world position of the mesh's pivot.
struct StaticMeshPlacement
{
    float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ZEPH::Vector3 translation() const { return ZEPH::Vector3(m[9], m[10], m[11]); }
};

struct StaticMeshBatchData
{
    std::vector<StaticMeshBatchVertex> vertices;
    std::vector<std::uint16_t> indices;
    // One a vertex: the atlas region its uv0 maps into, or -1.
    std::vector<std::int32_t> vertexRegions;
    ZEPH::Box bounds;
    ImagePacket atlas;
    StaticMeshBatchKey key;
    // Where the first mesh part merged into the batch stands.
    ZEPH::Vector3 anchor{0.0f, 0.0f, 0.0f};

    // Maps every vertex's uv0 into its region of the atlas; once, after every part is in.
    void applyAtlas();
};

// Appends the entity's model whole and answers true, or leaves the batch's geometry as it was
// and answers false: past 65535 indices or 2 MiB of vertices, a sub-mesh without a diffuse
// texture, an image that does not pack, or a uv outside 0 to 1.
bool appendMeshPart(StaticMeshBatchData& batch, ZEPH::ModelEntity& entity, const StaticMeshPlacement& placement);
}
