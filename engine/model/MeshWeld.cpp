/*
 * Merges vertices with equal keys, then rewrites the triangles to the new indices and drops
 * repeated ones. MeshWeldWork::weld builds a key for each vertex with meshWeldKey and looks it up
 * in a WeldKeyTable, which lives for the vertex pass alone. The remap from that pass drives the
 * triangle pass, so the order is fixed.
 */
#include "engine/model/MeshWeld.h"

#include <cstring>
#include <unordered_set>

namespace ZEPH
{
namespace
{
std::uint64_t weldKeyHash(const std::uint8_t* key, std::uint32_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Reads whole 4-byte words, so size must be a multiple of 4, as 36 and 48 are.
    for (std::uint32_t i = 0; i < size; i += 4)
    {
        std::uint32_t word = 0;
        std::memcpy(&word, key + i, 4);
        hash = (hash ^ word) * 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    return hash;
}

// Open addressing over the unique vertices' indices; the keys live in the vertices themselves.
class WeldKeyTable
{
public:
    WeldKeyTable(std::size_t count, std::uint32_t keySize) : m_nKeySize(keySize)
    {
        std::size_t capacity = 16;
        // A power of two lets a mask pick the slot, and at least twice the count keeps half the
        // slots empty, so probing ends. 100 vertices get 256 slots.
        while (capacity < count * 2)
            capacity <<= 1;
        m_slots.assign(capacity, kEmpty);
        m_keys.resize(count * 48);
    }

    // The new index of the first vertex with this key, or newIndex when the key is new.
    std::uint32_t findOrAdd(const std::uint8_t* key, std::uint32_t newIndex)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = weldKeyHash(key, m_nKeySize) & mask;
        while (m_slots[slot] != kEmpty)
        {
            const std::uint32_t held = m_slots[slot];
            if (std::memcmp(&m_keys[std::size_t(held) * 48], key, m_nKeySize) == 0)
                return held;
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = newIndex;
        // Keys are stored by new index, so newIndex must be below the count given to the
        // constructor.
        std::memcpy(&m_keys[std::size_t(newIndex) * 48], key, m_nKeySize);
        return newIndex;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> m_slots;
    std::vector<std::uint8_t> m_keys;
    std::uint32_t m_nKeySize;
};
}

std::uint32_t meshWeldKey(const MeshWeldVertex& vertex, MeshWeldMode mode, std::uint8_t (&key)[48])
{
    const std::uint32_t head = mode == MeshWeldMode::PositionNormalAndUV ? 24 : 12;
    std::memcpy(key, vertex.bytes, head);
    // Bytes 28 to 51 hold both texcoords. Colour and blend data stay out of the key, so vertices
    // differing just there merge and the first one's values survive.
    std::memcpy(key + head, vertex.bytes + 28, 24);
    return head + 24;
}

void MeshWeldWork::weld(MeshWeldMode mode)
{
    const std::size_t count = vertices.size();
    remap.assign(count, 0);
    std::vector<MeshWeldVertex> unique;
    unique.reserve(count);
    {
        std::uint8_t key[48];
        // An empty vertex serves to learn the key size, which the table needs up front.
        const std::uint32_t keySize = meshWeldKey(MeshWeldVertex{}, mode, key);
        WeldKeyTable table(count, keySize);
        for (std::size_t i = 0; i < count; ++i)
        {
            meshWeldKey(vertices[i], mode, key);
            const auto next = static_cast<std::uint32_t>(unique.size());
            const std::uint32_t index = table.findOrAdd(key, next);
            remap[i] = index;
            // A known key returns an index below next, so equality means a new vertex.
            if (index == next)
                unique.push_back(vertices[i]);
        }
    }
    if (unique.size() != count)
        vertices.swap(unique);

    std::unordered_set<std::uint64_t> seen;
    seen.reserve(triangles.size() * 2);
    std::vector<std::array<std::uint32_t, 3>> kept;
    kept.reserve(triangles.size());
    for (std::array<std::uint32_t, 3>& triangle : triangles)
    {
        // An index beyond the remap is left as it is.
        for (std::uint32_t& index : triangle)
            index = index < remap.size() ? remap[index] : index;
        // New indices come from at most 2^21 vertices here (the loader's 16-bit indices).
        const std::uint64_t packed = (std::uint64_t(triangle[0]) << 42) ^ (std::uint64_t(triangle[1]) << 21) ^
                                     std::uint64_t(triangle[2]);
        // Order counts: (0, 1, 2) and (1, 2, 0) pack differently, and both stay.
        if (seen.insert(packed).second)
            kept.push_back(triangle);
    }
    if (kept.size() != triangles.size())
        triangles.swap(kept);
}
}
