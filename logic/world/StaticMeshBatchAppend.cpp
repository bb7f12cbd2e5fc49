/*
 * Merges a model's sub-meshes into one batch's vertex and index lists, and later maps their
 * texture coordinates into the batch's atlas. appendMeshPart checks the size limits, packs each
 * diffuse image to get its region and has appendSubMesh transform and copy the geometry; when a
 * sub-mesh fails, undo cuts the geometry back to the snapshot taken before the first one.
 * vertexRegions links the two phases: the append records each vertex's region there, and
 * applyAtlas reads it once the parts are in.
 */
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/scene/SceneNode.h"
#include "engine/texture/Texture.h"
#include "logic/world/StaticMeshBatchData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
// Tested with >=, so a batch holds at most 65534 indices.
constexpr std::size_t MaxMeshBatchIndices = 65535;
// At 40 bytes a vertex, 52428 vertices take 2097120 bytes and fit, while one more reaches 2097160
// and does not. Vertex numbers therefore stay within the 16 bits of an index.
constexpr std::size_t MaxMeshBatchBytes = 0x200000;
constexpr std::uint16_t PositionUsage = 0;
constexpr std::uint16_t NormalUsage = 1;
constexpr std::uint16_t FirstUvUsage = 4;
constexpr std::uint16_t SecondUvUsage = 5;

// Where one element lies in a vertex, or absent; an element that would reach past the stride is
// treated as absent rather than read past the vertex.
struct Element
{
    bool present = false;
    std::uint32_t offset = 0;
};

// Also absent when its format holds fewer bytes than the caller will copy, such as a two-float
// position where 12 bytes are wanted.
Element findElement(const ZEPH::SubMesh& subMesh, std::uint16_t usage, std::uint32_t bytes)
{
    if (!subMesh.hasElement(usage))
        return {};
    const std::uint32_t offset = subMesh.elementOffset(usage);
    for (const ZEPH::RenderInput::VertexElement& element : subMesh.getDeclaration())
        if (element.semantic == usage &&
            ZEPH::PixelUtil::getNumElemBytes(static_cast<ZEPH::PixelFormat>(element.format)) < bytes)
            return {};
    // With a stride of 32, a uv of 8 bytes at offset 24 ends exactly at 32 and is present; at
    // offset 28 it would be absent.
    return {offset + bytes <= subMesh.getVertexStride(), offset};
}

// The caller must have checked element.present. memcpy is used because the vertex bytes need not
// be aligned for float.
void readFloats(const std::uint8_t* vertex, const Element& element, float* out, std::size_t count)
{
    std::memcpy(out, vertex + element.offset, count * sizeof(float));
}

// NaN fails both comparisons and so counts as outside.
bool inUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

// Sizes are enough to restore the lists, since an append only adds at their ends. The box is
// copied whole because merging a point cannot be reversed.
struct Snapshot
{
    std::size_t vertices;
    std::size_t indices;
    ZEPH::Box bounds;
};

void undo(StaticMeshBatchData& batch, const Snapshot& before)
{
    batch.vertices.resize(before.vertices);
    batch.indices.resize(before.indices);
    batch.bounds = before.bounds;
}

// On false the batch may already hold some of this sub-mesh's vertices and indices, so the caller
// has to call undo.
bool appendSubMesh(StaticMeshBatchData& batch, const ZEPH::SubMesh& subMesh, std::int32_t region,
                   const StaticMeshPlacement& placement, const float* node)
{
    const std::size_t count = subMesh.getVertexCount();
    const std::size_t stride = subMesh.getVertexStride();
    const std::size_t indexSize = subMesh.getIndexSize();
    const std::size_t first = batch.vertices.size();
    const std::uint8_t* data = subMesh.vertexData();
    const std::uint8_t* indexData = subMesh.indexData();
    // Tested before the batch is touched. Null data is accepted for a sub-mesh that has no
    // vertices or no indices.
    if ((count > 0 && data == nullptr) || (subMesh.getIndexCount() > 0 && indexData == nullptr) ||
        (indexSize != 2 && indexSize != 4 && subMesh.getIndexCount() > 0))
        return false;
    const Element position = findElement(subMesh, PositionUsage, 12);
    const Element normal = findElement(subMesh, NormalUsage, 12);
    const Element uv0 = findElement(subMesh, FirstUvUsage, 8);
    const Element uv1 = findElement(subMesh, SecondUvUsage, 8);
    batch.vertices.resize(first + count);
    // undo does not shorten this list, so it can be longer than vertices. It never shrinks here,
    // and the fill below overwrites entries left by an append that was undone.
    batch.vertexRegions.resize(std::max(batch.vertexRegions.size(), first + count));
    std::fill(batch.vertexRegions.begin() + static_cast<std::ptrdiff_t>(first),
              batch.vertexRegions.begin() + static_cast<std::ptrdiff_t>(first + count), region);
    const float* m = placement.m;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* vertex = data + i * stride;
        StaticMeshBatchVertex& out = batch.vertices[first + i];
        if (position.present)
        {
            float p[3];
            readFloats(vertex, position, p, 3);
            // Each row of the placement is multiplied with the point, then the pivot is added:
            // with no rotation, unit scale and a pivot of (10, 0, 0), the point (1, 2, 3) becomes
            // (11, 2, 3).
            const ZEPH::Vector3 world(m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[9],
                                      m[3] * p[0] + m[4] * p[1] + m[5] * p[2] + m[10],
                                      m[6] * p[0] + m[7] * p[1] + m[8] * p[2] + m[11]);
            out.position[0] = world.x;
            out.position[1] = world.y;
            out.position[2] = world.z;
            batch.bounds.mergePoint(world);
        }
        // Normals go through the node's world matrix, not the placement, and its translation is
        // left out. A vertex without a normal gets (0, 1, 0), as new vertices start zeroed.
        if (normal.present)
        {
            float n[3];
            readFloats(vertex, normal, n, 3);
            // Stays 1 for a matrix whose elements 3, 7 and 11 are zero, which leaves the division
            // without effect.
            const float w = n[0] * node[3] + n[1] * node[7] + n[2] * node[11] + 1.0f;
            out.normal[0] = (n[0] * node[0] + n[1] * node[4] + n[2] * node[8]) / w;
            out.normal[1] = (n[0] * node[1] + n[1] * node[5] + n[2] * node[9]) / w;
            out.normal[2] = (n[0] * node[2] + n[1] * node[6] + n[2] * node[10]) / w;
        }
        else
            out.normal[1] = 1.0f;
        if (uv0.present)
        {
            readFloats(vertex, uv0, out.uv0, 2);
            // A repeating texture cannot be packed: past its region's edge, the uv would sample a
            // neighbouring image of the atlas.
            if (!inUnitRange(out.uv0[0]) || !inUnitRange(out.uv0[1]))
                return false;
        }
        if (uv1.present)
            readFloats(vertex, uv1, out.uv1, 2);
    }
    for (std::size_t i = 0; i < subMesh.getIndexCount(); ++i)
    {
        std::uint32_t index = 0;
        if (indexSize == 2)
        {
            std::uint16_t shortIndex = 0;
            std::memcpy(&shortIndex, indexData + i * 2, 2);
            index = shortIndex;
        }
        else
            std::memcpy(&index, indexData + i * 4, 4);
        // An index past the sub-mesh would name another part's vertex, or none.
        if (index >= count)
            return false;
        // Moves the index from the sub-mesh's numbering to the batch's: with 100 vertices already
        // there, index 3 becomes 103.
        batch.indices.push_back(static_cast<std::uint16_t>(first + index));
    }
    return true;
}
}

bool appendMeshPart(StaticMeshBatchData& batch, ZEPH::ModelEntity& entity, const StaticMeshPlacement& placement)
{
    const ZEPH::Mesh* mesh = entity.getMesh(0);
    if (mesh == nullptr)
        return true;
    if (mesh->getSubMeshCount() == 0)
        return false;
    // The whole model is totalled first, so one that cannot fit is refused before its images take
    // room in the atlas.
    std::size_t indexTotal = 0;
    std::size_t vertexTotal = 0;
    for (const ZEPH::SubMesh* subMesh : mesh->getSubMeshes())
    {
        indexTotal += subMesh->getIndexCount();
        vertexTotal += subMesh->getVertexCount();
    }
    if (batch.indices.size() + indexTotal >= MaxMeshBatchIndices ||
        sizeof(StaticMeshBatchVertex) * (batch.vertices.size() + vertexTotal) >= MaxMeshBatchBytes)
        return false;
    const Snapshot before{batch.vertices.size(), batch.indices.size(), batch.bounds};
    ZEPH::SceneNode* node = entity.getSceneNode();
    const ZEPH::Matrix4 nodeWorld = node != nullptr ? node->getWorldMatrix() : ZEPH::Matrix4();
    const ZEPH::StringVector& diffuseNames = mesh->getDiffuseNames();
    for (std::size_t i = 0; i < mesh->getSubMeshCount(); ++i)
    {
        const ZEPH::SubMesh& subMesh = *mesh->getSubMesh(static_cast<std::int32_t>(i));
        const ZEPH::String name = i < diffuseNames.size() ? diffuseNames[i] : ZEPH::String();
        const ZEPH::Texture* texture = subMesh.getDiffuseTexture();
        std::int32_t region = -1;
        // The order matters: addImage has to provide the region before appendSubMesh stores it for
        // the vertices. Without a texture, -1 is passed for both sizes.
        if (name.empty() ||
            !batch.atlas.addImage(name, region, texture != nullptr ? static_cast<std::int32_t>(texture->getWidth()) : -1,
                                  texture != nullptr ? static_cast<std::int32_t>(texture->getHeight()) : -1) ||
            !appendSubMesh(batch, subMesh, region, placement, nodeWorld.ptr()))
        {
            undo(batch, before);
            return false;
        }
    }
    return true;
}

// keySet is left out of the comparison, so the caller tests it separately. Colours and
// discardAlpha must match exactly, with no tolerance.
bool StaticMeshBatchKey::sameMaterial(const StaticMeshBatchKey& other) const
{
    return bloom == other.bloom && customColor == other.customColor && discardAlpha == other.discardAlpha &&
           multiCalColor == other.multiCalColor && useTextureAlpha == other.useTextureAlpha;
}

void StaticMeshBatchData::applyAtlas()
{
    // Guards the divisions below when the atlas has no size.
    if (atlas.width <= 0 || atlas.height <= 0)
        return;
    const auto atlasWidth = static_cast<float>(atlas.width);
    const auto atlasHeight = static_cast<float>(atlas.height);
    for (std::size_t i = 0; i < vertices.size() && i < vertexRegions.size(); ++i)
    {
        const std::int32_t region = vertexRegions[i];
        // A vertex without a valid region keeps its uv0 as it is.
        if (region < 0 || static_cast<std::size_t>(region) >= atlas.regions.size())
            continue;
        const RegionPacket::Rect& rect = atlas.regions[static_cast<std::size_t>(region)];
        float* uv = vertices[i].uv0;
        // In an atlas 1024 wide, a region at x = 256 with width 256 turns u = 0.5 into 0.25 +
        // 0.125 = 0.375. A second run would map that again, to 0.34375, which is why this may run
        // only once.
        uv[0] = static_cast<float>(rect.x) / atlasWidth + uv[0] * static_cast<float>(rect.width) / atlasWidth;
        uv[1] = static_cast<float>(rect.y) / atlasHeight + uv[1] * static_cast<float>(rect.height) / atlasHeight;
    }
}
}
