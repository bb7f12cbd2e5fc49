/*
 * Builds mesh streams in memory for the tests. A byte writer appends fields in stream order, the
 * record functions use it to lay out header, names, flags, vertices, indices and box, and the
 * finished string is wrapped in a stream that the mesh loader can read. The optional fields depend
 * on the record's flags, the version and the skinned switch, so a caller must parse with the same
 * skinned value it wrote with.
 */
#pragma once

#include "engine/memory/EngineMemory.h"
#include "engine/model/Mesh.h"
#include "engine/stream/MemoryDataStream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// Little-endian bytes written field by field, as the mesh stream lays them out.
class MeshBytes
{
public:
    // Copies the value as the host stores it, so the result is little-endian on a little-endian
    // host. Returning the writer lets a whole record be chained in reading order.
    MeshBytes& u32(std::uint32_t value) { return raw(&value, 4); }
    MeshBytes& u16(std::uint16_t value) { return raw(&value, 2); }
    MeshBytes& u8(std::uint8_t value) { return raw(&value, 1); }
    MeshBytes& f32(float value) { return raw(&value, 4); }
    MeshBytes& zeros(std::size_t count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    // A length-prefixed name.
    MeshBytes& name(const std::string& text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    MeshBytes& raw(const void* data, std::size_t size)
    {
        // The explicit size keeps zero bytes, which a C string append would stop at.
        m_bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// One sub-mesh record of a version 2+ stream. Vertex i has position (i, i + 0.5, -i), normal
// (0, 0, 1), colour (i, 1, 2, 3), texture coordinates (i / 4, 1 - i / 4) and (0.5, i), blend
// indices (0, 1, 2, 3) and weights (1, 0, 0).
struct MeshRecord
{
    std::string name = "part";
    std::string texture = "t.png";
    // Written for version 4 and no other.
    std::array<std::string, 3> extraNames{};
    bool normal = true;
    bool color = false;
    bool uv2 = false;
    // Written only for a skinned stream of version 3 or later; otherwise it is silently left out.
    std::vector<std::uint32_t> palette{};
    std::uint32_t vertexCount = 3;
    std::vector<std::uint16_t> indices{0, 1, 2};
    // Minimum corner, then maximum corner. It is written as given and never computed, so a test
    // that changes the vertices must set it if the box matters.
    std::array<float, 6> box{0.0f, 0.0f, -2.0f, 2.0f, 2.5f, 0.0f};
};

// The order of the fields is the format: position, normal, colour, the two texture coordinates,
// then blend data. With everything on, a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
inline void writeMeshVertex(MeshBytes& out, std::uint32_t i, const MeshRecord& record, bool skinned)
{
    const float f = float(i);
    out.f32(f).f32(f + 0.5f).f32(-f);
    if (record.normal)
        out.f32(0.0f).f32(0.0f).f32(1.0f);
    if (record.color)
        out.u8(std::uint8_t(i)).u8(1).u8(2).u8(3);
    out.f32(f * 0.25f).f32(1.0f - f * 0.25f);
    if (record.uv2)
        out.f32(0.5f).f32(f);
    if (skinned)
        out.u8(0).u8(1).u8(2).u8(3).f32(1.0f).f32(0.0f).f32(0.0f);
}

inline void writeMeshRecord(MeshBytes& out, const MeshRecord& record, std::uint32_t version, bool skinned)
{
    out.name(record.name).name(record.texture);
    if (version == 4)
        for (const std::string& extra : record.extraNames)
            out.name(extra);
    // The flags must agree with what writeMeshVertex() emits, because a reader derives the vertex
    // size from them. This block is 4 + 4 + 72 = 80 bytes long.
    out.u8(record.normal).u8(record.color).u8(record.uv2).u8(7).u32(1234).zeros(72);
    if (skinned && version >= 3)
    {
        out.u32(static_cast<std::uint32_t>(record.palette.size()));
        for (std::uint32_t bone : record.palette)
            out.u32(bone);
    }
    out.u32(record.vertexCount);
    for (std::uint32_t i = 0; i < record.vertexCount; ++i)
        writeMeshVertex(out, i, record, skinned);
    // Counts triangles, not indices. The number of indices should be a multiple of 3, or the
    // leftover ones would be taken for the start of the box.
    out.u32(static_cast<std::uint32_t>(record.indices.size() / 3));
    for (std::uint16_t index : record.indices)
        out.u16(index);
    for (float value : record.box)
        out.f32(value);
}

inline std::string meshStream(std::uint32_t version, const std::vector<MeshRecord>& records, bool skinned = false)
{
    MeshBytes out;
    // The header is 80 bytes: version, record count and 72 zeros.
    out.u32(version).u32(static_cast<std::uint32_t>(records.size())).zeros(72);
    for (const MeshRecord& record : records)
        writeMeshRecord(out, record, version, skinned);
    return out.str();
}

// A stream over a copy of the bytes, freed with the stream.
inline std::unique_ptr<DataStream> meshMemoryStream(const std::string& bytes, const char* name = "test.mesh")
{
    // The extra byte keeps the request above zero when the input is empty.
    auto* copy = static_cast<std::uint8_t*>(engineMalloc(bytes.size() + 1));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return std::make_unique<MemoryDataStream>(String(name), copy, bytes.size(), true, true);
}

// A quad of two triangles over the unit square, as four or six vertices.
inline MeshRecord quadRecord(bool shared)
{
    MeshRecord record;
    record.vertexCount = shared ? 4 : 6;
    // Shared corners reuse vertices 0 and 2 along the diagonal; otherwise each of the six corners
    // has a vertex of its own.
    record.indices = shared ? std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3} : std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5};
    return record;
}
// A version-2 mesh of one quad over the middle of clip space (corners at +-edge, z 0), texture
// coordinates (0, 0) to (1, 1).
inline std::string clipQuadMeshBytes(float edge)
{
    MeshBytes out;
    // Spelled out by hand because writeMeshVertex() derives positions from the vertex number. Only
    // the normal flag is set, which makes a vertex 32 bytes.
    out.u32(2).u32(1).zeros(72).name("quad").name("quad.png").u8(1).u8(0).u8(0).u8(0).u32(0).zeros(72);
    out.u32(4);
    const float corners[4][2] = {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        out.f32(corners[i][0]).f32(corners[i][1]).f32(0).f32(0).f32(0).f32(1).f32(uvs[i][0]).f32(uvs[i][1]);
    // Both triangles run counter-clockwise and meet on the diagonal from corner 0 to corner 2.
    out.u32(2).u16(0).u16(1).u16(2).u16(0).u16(2).u16(3);
    for (float v : {-edge, -edge, 0.0f, edge, edge, 0.0f})
        out.f32(v);
    return out.str();
}
}
