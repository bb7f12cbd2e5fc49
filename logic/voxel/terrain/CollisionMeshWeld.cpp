#include "engine/log/Log.h"
#include "logic/voxel/terrain/CollisionMeshSimplifier.h"

#include <algorithm>
#include <cstring>

// The weld compares positions and triangle keys as 12 bytes of memory. Rather than a tree looked up
// once per vertex and once per triangle, it sorts the keys with their queue numbers so that equal
// keys lie together, the first in queue order ahead: one sort in place of a tree lookup per item,
// with the same outcome.
namespace QUADRON
{
namespace
{
struct WeldKey
{
    std::uint64_t m_nHigh;
    std::uint32_t m_nLow;
    std::int32_t m_nNumber;
};

// Twelve bytes as two integers whose order is the bytes' order as memory (byte by byte, the
// first most significant), whatever the machine's byte order.
std::uint64_t bytesAsHighWord(const unsigned char* bytes)
{
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

std::uint32_t bytesAsLowWord(const unsigned char* bytes)
{
    std::uint32_t word = 0;
    for (int i = 8; i < 12; ++i)
        word = word << 8 | bytes[i];
    return word;
}

template <typename T>
WeldKey weldKeyOf(const T& value, std::int32_t number)
{
    static_assert(sizeof(T) == 12);
    unsigned char bytes[12];
    std::memcpy(bytes, &value, sizeof(bytes));
    return {bytesAsHighWord(bytes), bytesAsLowWord(bytes), number};
}

bool weldKeyLess(const WeldKey& a, const WeldKey& b)
{
    if (a.m_nHigh != b.m_nHigh)
        return a.m_nHigh < b.m_nHigh;
    if (a.m_nLow != b.m_nLow)
        return a.m_nLow < b.m_nLow;
    return a.m_nNumber < b.m_nNumber;
}

bool sameBytes(const WeldKey& a, const WeldKey& b)
{
    return a.m_nHigh == b.m_nHigh && a.m_nLow == b.m_nLow;
}

// For each queue number, the first number holding the same bytes.
std::vector<std::int32_t> firstOfEqualKeys(std::vector<WeldKey>& keys)
{
    std::sort(keys.begin(), keys.end(), [](const WeldKey& a, const WeldKey& b) { return weldKeyLess(a, b); });
    std::vector<std::int32_t> first(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const bool startsRun = i == 0 || !sameBytes(keys[i - 1], keys[i]);
        first[static_cast<std::size_t>(keys[i].m_nNumber)] =
            startsRun ? keys[i].m_nNumber : first[static_cast<std::size_t>(keys[i - 1].m_nNumber)];
    }
    return first;
}
}

CollisionMeshSimplifier::TriangleKey CollisionMeshSimplifier::triangleKey(const Triangle& triangle)
{
    const auto& [a, b, c] = triangle.m_indices;
    if (a < b && a < c)
        return {{a, b, c}};
    if (b < a && b < c)
        return {{b, c, a}};
    return {{c, a, b}};
}

bool CollisionMeshSimplifier::dropInvalidTriangles()
{
    const std::int32_t vertexCount = static_cast<std::int32_t>(m_vertices.size());
    const std::size_t dropped = std::erase_if(
        m_triangles, [vertexCount](const Triangle* t) { return namesMissingVertex(*t, vertexCount); });
    if (dropped > 0)
        ZEPH_LOG_ERROR("CollisionMeshSimplifier: dropped %zu triangles naming a vertex that does not exist", dropped);
    return dropped > 0;
}

bool CollisionMeshSimplifier::weldVertices()
{
    std::vector<WeldKey> keys;
    keys.reserve(m_vertices.size());
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
        keys.push_back(weldKeyOf(m_vertices[i]->m_position, static_cast<std::int32_t>(i)));
    const std::vector<std::int32_t> firstEqual = firstOfEqualKeys(keys);

    // New numbers in the order of first appearance; the kept vertices move up in the queue.
    std::vector<std::int32_t> newIndex(m_vertices.size());
    std::int32_t kept = 0;
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
    {
        const std::size_t first = static_cast<std::size_t>(firstEqual[i]);
        if (first == i)
            m_vertices[static_cast<std::size_t>(kept)] = m_vertices[i];
        newIndex[i] = first == i ? kept++ : newIndex[first];
    }
    for (Triangle* t : m_triangles)
        for (std::int32_t& index : t->m_indices)
            index = newIndex[static_cast<std::size_t>(index)];
    const bool merged = static_cast<std::size_t>(kept) != m_vertices.size();
    m_vertices.resize(static_cast<std::size_t>(kept));
    return merged;
}

bool CollisionMeshSimplifier::dropRepeatedTriangles()
{
    std::vector<WeldKey> keys;
    keys.reserve(m_triangles.size());
    for (std::size_t i = 0; i < m_triangles.size(); ++i)
        keys.push_back(weldKeyOf(triangleKey(*m_triangles[i]).m_indices, static_cast<std::int32_t>(i)));
    const std::vector<std::int32_t> firstEqual = firstOfEqualKeys(keys);

    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_triangles.size(); ++i)
        if (static_cast<std::size_t>(firstEqual[i]) == i)
            m_triangles[kept++] = m_triangles[i];
    const bool dropped = kept != m_triangles.size();
    m_triangles.resize(kept);
    return dropped;
}

bool CollisionMeshSimplifier::weldDuplicates(bool skipWelding)
{
    bool changed = dropInvalidTriangles();
    if (!skipWelding)
        changed = weldVertices() || changed;
    changed = dropRepeatedTriangles() || changed;
    return changed;
}
}
