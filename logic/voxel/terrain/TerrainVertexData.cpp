/*
 * Turns one indexed mesher surface into a flat list of vertex records, three for each triangle.
 * build_render_vertices drives it: a vertex's packed position, normal, material, direction and
 * noise are worked out once and cached, and vertices at the same position share the parts that
 * depend on position alone. pick_material chooses the material from the voxels around a position,
 * and slope_material then adjusts it by the vertex's own normal. Each record carries its own
 * position and normal together with the materials, directions and noise of all three corners.
 */
#include "logic/voxel/terrain/TerrainVertexData.h"

#include "engine/log/Log.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/meshers/VoxelVertexPacking.h"
#include "logic/voxel/terrain/VoxelProjectionTable.h"

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
struct MaterialVote
{
    float weight = 0.0f;
    std::uint8_t type = 0;
};

MaterialVote combineVotes(const MaterialVote& x, const MaterialVote& y)
{
    if (x.type == y.type)
        return {x.weight + y.weight, x.type};
    if (x.weight > y.weight || (x.weight == y.weight && x.type > y.type))
        return x;
    return y;
}

std::uint64_t fnv1aOfFloat(float value)
{
    // Negative zero compares equal to 0.0f, so this replaces it with positive zero before the
    // bytes are hashed.
    if (value == 0.0f)
        value = 0.0f;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t byte : bytes)
        h = (h ^ byte) * 1099511628211ull;
    return h;
}

// By bits, -0.0 differs from 0.0 and a NaN matches itself, which agrees with the hash of the table
// below; with == a NaN would take a new slot on every lookup.
bool bitwiseEqual(const ZEPH::Vector3& a, const ZEPH::Vector3& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

// The first vertex of each position (by its bits), by open addressing over a power-of-two table
// at least twice the vertex count.
class PositionTable
{
public:
    explicit PositionTable(std::size_t vertexCount)
    {
        std::size_t size = 16;
        // Ten vertices give 32 slots, as 16 is below 20. At least half the slots stay empty, so
        // the search in firstOf, which has no other limit, always meets a match or an empty slot.
        while (size < 2 * vertexCount)
            size *= 2;
        m_slots.assign(size, Empty);
        m_mask = size - 1;
    }

    // First means first asked for, not lowest: if vertex 5 is looked up before vertex 2 at the
    // same position, both get 5.
    std::uint32_t firstOf(const std::vector<ZEPH::Vector3>& positions, std::uint32_t vertex)
    {
        const ZEPH::Vector3& p = positions[vertex];
        for (std::size_t slot = hashOf(p) & m_mask;; slot = (slot + 1) & m_mask)
        {
            const std::uint32_t held = m_slots[slot];
            if (held == Empty)
            {
                m_slots[slot] = vertex;
                return vertex;
            }
            if (bitwiseEqual(positions[held], p))
                return held;
        }
    }

private:
    static constexpr std::uint32_t Empty = 0xFFFFFFFFu;

    static std::size_t hashOf(const ZEPH::Vector3& p)
    {
        std::uint32_t bits[3];
        std::memcpy(&bits[0], &p.x, 4);
        std::memcpy(&bits[1], &p.y, 4);
        std::memcpy(&bits[2], &p.z, 4);
        const std::uint64_t h = (static_cast<std::uint64_t>(bits[0]) * 0x9E3779B97F4A7C15ull) ^
                                (static_cast<std::uint64_t>(bits[1]) * 0xC2B2AE3D27D4EB4Full) ^
                                (static_cast<std::uint64_t>(bits[2]) * 0x165667B19E3779F9ull);
        // The mask keeps low bits only, and multiplying never carries high bits downward. A float
        // such as 1.0 (0x3F800000) has 23 zero low bits, and so has its product, so without this
        // fold positions of small whole numbers would crowd into a few slots.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask = 0;
};

// Far beyond any terrain; keeps the floor's conversion to int defined.
bool usableVoxelCoordinate(float c)
{
    // False for NaN too, since the comparison fails.
    return std::fabs(c) < 1.0e9f;
}
}

// The threshold itself counts as slope: material 1 at normal.y 0.65 gives 2, and above it 21.
// Numbers above 127 turn negative in the cast, reach the default and come back unchanged.
std::uint8_t slope_material(const ZEPH::Vector3& normal, std::uint8_t material)
{
    switch (static_cast<std::int8_t>(material))
    {
    case 1:
        return normal.y > 0.65f ? 21 : 2;
    case 16:
        return normal.y > 0.65f ? 16 : 10;
    default:
        return material;
    }
}

std::uint8_t direction_index(const ZEPH::Vector3& v)
{
    return VoxelProjectionTable::get().lookup(v);
}

std::uint8_t vertex_noise(const ZEPH::Vector3& worldPosition)
{
    // The same mixing step as in the loop, with a starting value of 0, which leaves only the hash
    // plus the constant. Later steps build on the running value, so the order of the coordinates
    // matters.
    std::uint64_t s = fnv1aOfFloat(worldPosition.x) + 0x9e3779b9ull;
    for (float v : {worldPosition.y, worldPosition.z})
        s ^= fnv1aOfFloat(v) + 0x9e3779b9ull + (s << 6) + (s >> 2);
    std::uint64_t h = s;
    h += ~(h << 15);
    h ^= h >> 10;
    h *= 9;
    h ^= h >> 6;
    h += ~(h << 11);
    h ^= h >> 16;
    return static_cast<std::uint8_t>(h & 0xFF);
}

std::uint8_t pick_material(const VoxelMeshBlock& block, const ZEPH::Vector3& p)
{
    if (!usableVoxelCoordinate(p.x) || !usableVoxelCoordinate(p.y) || !usableVoxelCoordinate(p.z))
        return 0;
    // Rounding down rather than toward zero keeps the fraction from going negative: -0.25 gives
    // voxel -1 and fraction 0.75.
    const ZEPH::Vector3i i(static_cast<std::int32_t>(std::floor(p.x)), static_cast<std::int32_t>(std::floor(p.y)),
                           static_cast<std::int32_t>(std::floor(p.z)));
    const ZEPH::Vector3 f = p - i.to_vector3();
    const ZEPH::Vector3i& size = block.m_typeSize;

    MaterialVote votes[8];
    std::size_t count = 0;
    const auto vote = [&](std::int32_t dx, std::int32_t dy, std::int32_t dz, std::uint8_t type) {
        if (type == 0)
            return;
        // The lower voxel weighs the fraction, the upper one its complement.
        const float wx = dx == 0 ? f.x : 1.0f - f.x;
        const float wy = dy == 0 ? f.y : 1.0f - f.y;
        const float wz = dz == 0 ? f.z : 1.0f - f.z;
        votes[count++] = {wz * (wy * wx), type};
    };
    const bool wholeCubeKept = block.m_typeData != nullptr && i.x >= 0 && i.y >= 0 && i.z >= 0 && i.x + 1 < size.x &&
                               i.y + 1 < size.y && i.z + 1 < size.z;
    if (wholeCubeKept)
    {
        // The common case, read straight from the array: y is its fastest axis, then x, then z.
        const std::size_t strideX = static_cast<std::size_t>(size.y);
        // With a size of 10 by 20 by 30 the strides are 20 for x and 200 for z, so the far corner
        // (1, 1, 1) is 1 + 20 + 200 = 221 elements on.
        const std::size_t strideZ = strideX * static_cast<std::size_t>(size.x);
        const std::size_t width = block.type_element_bytes();
        const std::uint8_t* at = block.m_typeData + i.linear_index(size) * width;
        for (std::int32_t dx = 0; dx < 2; ++dx)
            for (std::int32_t dy = 0; dy < 2; ++dy)
                for (std::int32_t dz = 0; dz < 2; ++dz)
                {
                    const std::size_t offset = static_cast<std::size_t>(dy) + strideX * static_cast<std::size_t>(dx) +
                                               strideZ * static_cast<std::size_t>(dz);
                    vote(dx, dy, dz, at[offset * width]);
                }
    }
    else
    {
        // The same visiting order as above, because the knockout depends on it; voxels outside the
        // kept area cast no vote.
        for (std::int32_t dx = 0; dx < 2; ++dx)
            for (std::int32_t dy = 0; dy < 2; ++dy)
                for (std::int32_t dz = 0; dz < 2; ++dz)
                {
                    const ZEPH::Vector3i v = i + ZEPH::Vector3i(dx, dy, dz);
                    if (v.x >= 0 && v.y >= 0 && v.z >= 0 && v.x < size.x && v.y < size.y && v.z < size.z)
                        vote(dx, dy, dz, block.type_at(v));
                }
    }
    if (count == 0)
        return 0;
    // Unused slots hold weight 0 and type 0, which lose even to a real vote of weight 0 because
    // its type is higher.
    const MaterialVote r = combineVotes(combineVotes(votes[0], votes[1]), combineVotes(votes[2], votes[3]));
    if (count <= 4)
        return r.type;
    const MaterialVote u = combineVotes(combineVotes(votes[4], votes[5]), combineVotes(votes[6], votes[7]));
    return combineVotes(r, u).type;
}

std::vector<TerrainVertexDataInfo> build_render_vertices(const VoxelMeshBlock& block, const VoxelMeshSurface& surface)
{
    std::vector<TerrainVertexDataInfo> records;
    const std::size_t indexCount = surface.indices.size();
    if (indexCount < 3)
        return records;
    const std::size_t vertexCount = surface.positions.size();
    if (surface.normals.size() != vertexCount)
    {
        ZEPH_LOG_ERROR("build_render_vertices: %zu normals for %zu positions", surface.normals.size(), vertexCount);
        return records;
    }
    // Everything a record takes from one vertex, worked out on the vertex's first use: the
    // vertices are shared by about six triangles each.
    struct VertexFields
    {
        std::uint16_t position[3];
        std::uint8_t normal[3];
        std::uint8_t material = 0;
        // The vote at the position, before the slope form.
        std::uint8_t picked = 0;
        std::uint8_t direction = 0;
        std::uint8_t noise = 0;
        bool computed = false;
    };
    // Full size from the start and never grown, as corners and lastNormalOf point into it.
    std::vector<VertexFields> cache(vertexCount);
    // Sharp vertices come as copies of one position, each with its own normal: the vote and
    // the noise, which read the position alone, are worked out once a position.
    PositionTable positions(vertexCount);
    records.reserve(indexCount);
    const ZEPH::Vector3 base = block.m_origin.to_vector3() + block.m_meshOffset;
    // The corners of a sharp triangle share its face normal.
    ZEPH::Vector3 lastNormal;
    const VertexFields* lastNormalOf = nullptr;

    for (std::size_t t = 0; t + 2 < indexCount; t += 3)
    {
        const VertexFields* corners[3];
        for (std::size_t c = 0; c < 3; ++c)
        {
            const std::int32_t index = surface.indices[t + c];
            // A negative index is caught before the cast, which would make it a huge number. The
            // empty return also drops records already built, so a bad surface never comes out in
            // part.
            if (index < 0 || static_cast<std::size_t>(index) >= vertexCount)
            {
                ZEPH_LOG_ERROR("build_render_vertices: index %d outside the %zu positions", index, vertexCount);
                return {};
            }
            const std::size_t v = static_cast<std::size_t>(index);
            VertexFields& fields = cache[v];
            if (!fields.computed)
            {
                fields.computed = true;
                const ZEPH::Vector3& position = surface.positions[v];
                const ZEPH::Vector3& normal = surface.normals[v];
                const std::uint32_t first = positions.firstOf(surface.positions, static_cast<std::uint32_t>(v));
                if (first == v)
                {
                    fields.picked = pick_material(block, position);
                    fields.noise = vertex_noise(base + position);
                    fields.position[0] = pack_position_coordinate(position.x);
                    fields.position[1] = pack_position_coordinate(position.y);
                    fields.position[2] = pack_position_coordinate(position.z);
                }
                else
                {
                    // Already filled: the table returns only vertices passed to it earlier, and
                    // each of those was completed in the same step.
                    const VertexFields& same = cache[first];
                    fields.picked = same.picked;
                    fields.noise = same.noise;
                    std::memcpy(fields.position, same.position, sizeof fields.position);
                }
                // Depends on the normal, so copies at one position can end with different
                // materials.
                fields.material = slope_material(normal, fields.picked);
                // Only the last computed vertex is compared; the null test covers the first one,
                // when there is no earlier normal.
                if (lastNormalOf != nullptr && bitwiseEqual(normal, lastNormal))
                {
                    fields.direction = lastNormalOf->direction;
                    std::memcpy(fields.normal, lastNormalOf->normal, 3);
                }
                else
                {
                    fields.direction = direction_index(normal);
                    const std::array<std::uint8_t, 3> packed = pack_normal(normal);
                    std::memcpy(fields.normal, packed.data(), 3);
                }
                lastNormal = normal;
                lastNormalOf = &fields;
            }
            corners[c] = &fields;
        }
        // Runs after all three corners are known, since each record needs them all. The three
        // records of a triangle differ only in position, corner and normal.
        for (std::size_t c = 0; c < 3; ++c)
        {
            const VertexFields& own = *corners[c];
            TerrainVertexDataInfo& record = records.emplace_back();
            std::memcpy(record.position, own.position, sizeof record.position);
            record.corner = static_cast<std::uint16_t>(c);
            std::memcpy(record.normal, own.normal, 3);
            record.noise0 = corners[0]->noise;
            record.materials[0] = corners[0]->material;
            record.materials[1] = corners[1]->material;
            record.materials[2] = corners[2]->material;
            record.noise1 = corners[1]->noise;
            record.directions[0] = corners[0]->direction;
            record.directions[1] = corners[1]->direction;
            record.directions[2] = corners[2]->direction;
            record.noise2 = corners[2]->noise;
        }
    }
    return records;
}
}
