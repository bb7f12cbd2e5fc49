/*
 * Builds the expected bytes of terrain collision files in versions 0 to 4, and the sample content
 * they are made from. Bytes appends values to one string and returns itself, so a layout reads as
 * a chain of calls in file order. encode turns content into a file of a given version, and
 * storedBy reduces the same content to what that version can hold, so a test can compare a read of
 * the first with the second. A change to a layout has to be made in both.
 */
#pragma once

// Terrain files built byte by byte from their layout, independently of the streams under test,
// and the content the tests store in them.
#include "logic/voxel/terrain/TerrainMeshData.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TerrainFiles
{
class Bytes
{
public:
    Bytes& u8(std::uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    // Most significant byte first, whatever the machine: 258 becomes 0, 0, 1, 2, and -1 becomes
    // four bytes of 255.
    Bytes& be32(std::int32_t value)
    {
        const auto word = static_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            u8(static_cast<std::uint8_t>(word >> shift));
        return *this;
    }
    Bytes& beFloat(float value) { return be32(std::bit_cast<std::int32_t>(value)); }
    // Copies the elements as they lie in memory, in the machine's own byte order and without a
    // count; the caller writes the count first with be32. T must be plain data without pointers.
    template <typename T>
    Bytes& raw(const std::vector<T>& values)
    {
        m_bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        return *this;
    }
    Bytes& key(const ZEPH::Vector3i& key) { return be32(key.x).be32(key.y).be32(key.z); }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Two blocks: (0, 0, 0) with sub-mesh 0, and (-2, 14, 30) with sub-meshes 0 and 2; a merged
// mesh of one triangle.
inline QUADRON::TerrainMeshData sampleContent()
{
    QUADRON::TerrainMeshData content;
    QUADRON::TerrainSubMesh floor;
    floor.positions = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
    floor.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    floor.indices = {0, 2, 1, 1, 2, 3};
    content.blocks[{0, 0, 0}][0] = floor;
    QUADRON::TerrainSubMesh slope = floor;
    slope.positions = {{2.5f, 3, 4}, {5, 3.25f, 4}, {2.5f, 6, 7.75f}};
    slope.normals = {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}};
    slope.indices = {0, 2, 1};
    content.blocks[{-2, 14, 30}][0] = slope;
    content.blocks[{-2, 14, 30}][2] = floor;
    content.collisionVertices = {{-2, 15, 30}, {-1, 15, 30}, {-2, 15, 31}};
    content.collisionIndices = {0, 2, 1};
    return content;
}

// What a file of the version keeps of the content.
inline QUADRON::TerrainMeshData storedBy(std::uint8_t version, QUADRON::TerrainMeshData content)
{
    // The steps add up: version 0 loses normals, sub-meshes 1 to 3 and the merged mesh, version 1
    // the last two of these, version 2 only the merged mesh.
    content.version = version;
    for (auto& [key, meshes] : content.blocks)
    {
        if (version == 0)
            meshes[0].normals.clear();
        if (version <= 1)
            for (std::size_t j = 1; j < meshes.size(); ++j)
                meshes[j] = QUADRON::TerrainSubMesh();
    }
    if (version <= 2)
    {
        content.collisionVertices.clear();
        content.collisionIndices.clear();
    }
    return content;
}

// Writes a count, then all x, all y and all z, each big-endian, where raw would keep every
// vertex's three values together.
inline void columns(Bytes& bytes, const std::vector<ZEPH::Vector3>& values)
{
    bytes.be32(static_cast<std::int32_t>(values.size()));
    for (const ZEPH::Vector3& v : values)
        bytes.beFloat(v.x);
    for (const ZEPH::Vector3& v : values)
        bytes.beFloat(v.y);
    for (const ZEPH::Vector3& v : values)
        bytes.beFloat(v.z);
}

// The content as a "collision.xcs" of the version; a sub-mesh is present when it has normals.
inline std::string encode(std::uint8_t version, const QUADRON::TerrainMeshData& content)
{
    Bytes bytes;
    bytes.u8(version).be32(static_cast<std::int32_t>(content.blocks.size()));
    const auto count = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
    if (version == 4)
    {
        // Version 4 stores by column: all x of the keys, then all y, then all z. The presence
        // flags below go by sub-mesh first, then by block. The sample, whose key (-2, 14, 30)
        // sorts first, gives 1 1, 0 0, 1 0, 0 0.
        for (int axis = 0; axis < 3; ++axis)
            for (const auto& [key, meshes] : content.blocks)
                bytes.be32(axis == 0 ? key.x : axis == 1 ? key.y : key.z);
        bytes.u8(4);
        for (std::size_t j = 0; j < 4; ++j)
            for (const auto& [key, meshes] : content.blocks)
                bytes.u8(meshes[j].normals.empty() ? 0 : 1);
        for (const auto& [key, meshes] : content.blocks)
            for (const QUADRON::TerrainSubMesh& mesh : meshes)
            {
                if (mesh.normals.empty())
                    continue;
                columns(bytes, mesh.positions);
                bytes.be32(count(mesh.indices));
                for (std::int32_t index : mesh.indices)
                    bytes.be32(index);
                columns(bytes, mesh.normals);
            }
        columns(bytes, content.collisionVertices);
        // The merged indices stay in memory order even in version 4, unlike the sub-mesh indices
        // above, which are big-endian.
        return bytes.be32(count(content.collisionIndices)).raw(content.collisionIndices).str();
    }
    for (const auto& [key, meshes] : content.blocks)
    {
        bytes.key(key);
        const QUADRON::TerrainSubMesh& first = meshes[0];
        if (version <= 1)
        {
            bytes.be32(count(first.positions)).raw(first.positions).be32(count(first.indices)).raw(first.indices);
            if (version == 1)
                bytes.be32(count(first.normals)).raw(first.normals);
            continue;
        }
        // Versions 2 and 3 repeat the sub-mesh count in every block, and put each presence flag
        // directly before its mesh.
        bytes.u8(4);
        for (const QUADRON::TerrainSubMesh& mesh : meshes)
        {
            bytes.u8(mesh.normals.empty() ? 0 : 1);
            if (!mesh.normals.empty())
                bytes.be32(count(mesh.positions)).raw(mesh.positions).be32(count(mesh.indices)).raw(mesh.indices)
                    .be32(count(mesh.normals)).raw(mesh.normals);
        }
    }
    if (version == 3)
        bytes.be32(count(content.collisionVertices)).raw(content.collisionVertices)
            .be32(count(content.collisionIndices)).raw(content.collisionIndices);
    return bytes.str();
}
}
