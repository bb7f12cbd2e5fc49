#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"

#include "engine/log/Log.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/meshers/SurfaceNetsEdgeMasks.h"
#include "logic/voxel/meshers/SurfaceNetsVertexLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

namespace QUADRON
{
namespace
{
constexpr std::size_t NetReserve = 1680;
constexpr std::uint8_t MaterialWater = 3;
constexpr std::uint8_t ClassEmpty = 0;
constexpr std::uint8_t ClassWater = 1;
constexpr std::uint8_t ClassSolid = 2;

bool isSmooth(std::uint8_t kind)
{
    return kind == VoxelMesherSurfaceNets::KIND_PLAIN || kind == VoxelMesherSurfaceNets::KIND_WATER;
}

ZEPH::Vector3 normalisedIfLong(ZEPH::Vector3 v)
{
    v.normalise();
    return v;
}

template <class Triangle>
[[gnu::always_inline]] inline SurfaceNetsPoint unitFaceNormal(const SurfaceNetsPoint* points, const Triangle& t)
{
    const auto yzx = [](SurfaceNetsPoint v) { return __builtin_shufflevector(v, v, 1, 2, 0, 3); };
    const auto zxy = [](SurfaceNetsPoint v) { return __builtin_shufflevector(v, v, 2, 0, 1, 3); };
    const SurfaceNetsPoint a = points[static_cast<std::size_t>(t.a)];
    const SurfaceNetsPoint ab = points[static_cast<std::size_t>(t.b)] - a;
    const SurfaceNetsPoint ac = points[static_cast<std::size_t>(t.c)] - a;
    // ab × ac and its normalising, each lane as Vector3::cross and Vector3::normalise do it.
    const SurfaceNetsPoint n = yzx(ab) * zxy(ac) - zxy(ab) * yzx(ac);
    const SurfaceNetsPoint squares = n * n;
    const float length = std::sqrt(squares[0] + squares[1] + squares[2]);
    return static_cast<double>(length) > 1e-8 ? n * (1.0f / length) : n;
}

template <class Triangle>
inline ZEPH::Vector3 faceNormal(const ZEPH::Vector3* positions, const Triangle& t)
{
    const ZEPH::Vector3& a = positions[static_cast<std::size_t>(t.a)];
    return (positions[static_cast<std::size_t>(t.b)] - a).cross(positions[static_cast<std::size_t>(t.c)] - a);
}

// What a corner's material asks of its cell's kind, a bit each; empty asks nothing.
enum MaterialAsk : std::uint8_t
{
    AskWater = 1,
    AskFixed = 2,
    AskJittered = 4,
    AskSnapped = 8,
    AskPlain = 16,
};

struct MaterialAsks
{
    std::uint8_t asks[256];
};

constexpr MaterialAsks buildMaterialAsks()
{
    MaterialAsks table{};
    for (int material = 1; material < 256; ++material)
    {
        switch (material)
        {
        case MaterialWater:
            table.asks[material] = AskWater;
            break;
        case 11:
        case 12:
            table.asks[material] = AskFixed;
            break;
        case 6:
        case 20:
            table.asks[material] = AskJittered;
            break;
        case 9:
        case 14:
        case 15:
            table.asks[material] = AskSnapped;
            break;
        default:
            table.asks[material] = AskPlain;
            break;
        }
    }
    return table;
}

constexpr MaterialAsks Asks = buildMaterialAsks();

// Kind of a cell from the OR of what its corner materials ask: water wins, then fixed; any
// other material makes a jittered or snapped cell plain; jittered wins over snapped.
constexpr std::uint8_t kindOfAsks(std::uint32_t asks)
{
    if ((asks & AskWater) != 0)
        return VoxelMesherSurfaceNets::KIND_WATER;
    if ((asks & AskFixed) != 0)
        return VoxelMesherSurfaceNets::KIND_FIXED;
    if ((asks & AskPlain) != 0)
        return VoxelMesherSurfaceNets::KIND_PLAIN;
    if ((asks & AskJittered) != 0)
        return VoxelMesherSurfaceNets::KIND_JITTERED;
    if ((asks & AskSnapped) != 0)
        return VoxelMesherSurfaceNets::KIND_SNAPPED;
    return VoxelMesherSurfaceNets::KIND_PLAIN;
}

// The kinds as a table, so that a cell's kind costs no branch a rule.
struct AskKinds
{
    std::uint8_t kinds[32];
};

constexpr AskKinds buildAskKinds()
{
    AskKinds table{};
    for (std::uint32_t asks = 0; asks < 32; ++asks)
        table.kinds[asks] = kindOfAsks(asks);
    return table;
}

constexpr AskKinds Kinds = buildAskKinds();

constexpr float SnapStep = 0.5f;
constexpr float JitterReach = 0.2f;

float snapped(float p, float parameter)
{
    const double q = std::round((static_cast<double>(p) - 0.5) / static_cast<double>(parameter));
    const float g = static_cast<float>(q * static_cast<double>(parameter) + 0.5);
    return g >= p ? std::min(p + 1.0f, g) : p;
}

using Bytes = std::uint8_t __attribute__((vector_size(16)));

Bytes loadBytes(const std::uint8_t* p)
{
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A distance r above 127 is outside; inside, the material decides water or solid. Sixteen
// voxels a step as one vector: a comparison gives 255 where it holds, and 2 + 255 is water's 1.
void classifyVoxels(const std::uint8_t* materials, const std::uint8_t* distances, std::uint8_t* materialClasses,
                    std::uint8_t* distanceClasses, std::size_t count)
{
    static_assert(ClassEmpty == 0 && ClassWater == 1 && ClassSolid == 2);
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= count; i += sizeof(Bytes))
    {
        const Bytes material = loadBytes(materials + i);
        const Bytes distance = loadBytes(distances + i);
        const Bytes solidOrWater = ClassSolid + reinterpret_cast<Bytes>(material == MaterialWater);
        const Bytes materialClass = solidOrWater & ~reinterpret_cast<Bytes>(material == 0);
        const Bytes distanceClass = solidOrWater & ~reinterpret_cast<Bytes>(distance > 127);
        std::memcpy(materialClasses + i, &materialClass, sizeof materialClass);
        std::memcpy(distanceClasses + i, &distanceClass, sizeof distanceClass);
    }
    for (; i < count; ++i)
    {
        const std::uint8_t material = materials[i];
        const std::uint8_t solidOrWater = material == MaterialWater ? ClassWater : ClassSolid;
        materialClasses[i] = material == 0 ? ClassEmpty : solidOrWater;
        distanceClasses[i] = distances[i] > 127 ? ClassEmpty : solidOrWater;
    }
}

// flags[i] = nonzero where classes[i] differs from classes[i + o] for some offset o, for every
// i that leaves i + o inside count; sixteen voxels a step.
template <std::size_t N>
void flagDifferences(const std::uint8_t* classes, const std::size_t (&offsets)[N], std::uint8_t* flags, std::size_t count)
{
    std::size_t reach = 0;
    for (std::size_t o : offsets)
        reach = std::max(reach, o);
    if (count <= reach)
        return;
    const std::size_t end = count - reach;
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= end; i += sizeof(Bytes))
    {
        const Bytes c = loadBytes(classes + i);
        Bytes differs{};
        for (std::size_t o : offsets)
            differs |= reinterpret_cast<Bytes>(c != loadBytes(classes + i + o));
        std::memcpy(flags + i, &differs, sizeof differs);
    }
    for (; i < end; ++i)
    {
        std::uint8_t differs = 0;
        for (std::size_t o : offsets)
            differs |= classes[i] != classes[i + o] ? 1 : 0;
        flags[i] = differs;
    }
}

// 1 in each byte of the eight at p (fewer where fewer are available, the rest 0) that is
// nonzero, 0 in the others: a byte's high bit is set by its own or by adding 0x7F to its low
// seven bits, which carries into no other byte.
std::uint64_t nonzeroBytes(const std::uint8_t* p, std::size_t available)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, std::min(available, sizeof word));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    return ((((word & Low7) + Low7) | word) & ~Low7) >> 7;
}

// Calls visit(x, y, z, i) for each flagged voxel i of the box [low, high) in the order y, z,
// x, x fastest. The flags lie y fastest, so eight rows of y are gathered at once: eight bytes a
// voxel column, their nonzero bytes set as bits over eight x, then handed to each row's bits
// over x, 64 a word. The scan itself does not branch on the flags.
template <class Visit>
void forEachFlagged(const std::uint8_t* flags, std::size_t count, std::int32_t sizeX, std::int32_t sizeY,
                    std::int32_t low, const std::int32_t (&high)[3], std::vector<std::uint64_t>& rows, Visit&& visit)
{
    constexpr std::int32_t RowsAtOnce = 8;
    if (high[0] <= low || high[1] <= low || high[2] <= low)
        return;
    const std::size_t strideX = static_cast<std::size_t>(sizeY);
    const std::size_t strideZ = strideX * static_cast<std::size_t>(sizeX);
    const std::size_t slabs = static_cast<std::size_t>(high[2] - low);
    const std::size_t words = static_cast<std::size_t>(high[0] - low + 63) / 64;
    // Row y0 + k of slab z holds its bits at rows[(k × slabs + z - low) × words].
    rows.resize(RowsAtOnce * slabs * words);
    for (std::int32_t y0 = low; y0 < high[1]; y0 += RowsAtOnce)
    {
        std::fill(rows.begin(), rows.end(), 0);
        for (std::int32_t z = low; z < high[2]; ++z)
        {
            const std::size_t slab = static_cast<std::size_t>(z - low);
            for (std::int32_t x8 = low; x8 < high[0]; x8 += 8)
            {
                // Byte k: the bits over x8 .. x8 + 7 of row y0 + k.
                std::uint64_t block = 0;
                for (std::int32_t x = x8; x < std::min(high[0], x8 + 8); ++x)
                {
                    const std::size_t at = static_cast<std::size_t>(y0) + strideX * static_cast<std::size_t>(x) +
                                           strideZ * static_cast<std::size_t>(z);
                    block |= nonzeroBytes(flags + at, count - at) << (x - x8);
                }
                const std::size_t word = static_cast<std::size_t>(x8 - low) / 64;
                const std::int32_t shift = (x8 - low) % 64;
                for (std::size_t k = 0; k < RowsAtOnce; ++k)
                    rows[(k * slabs + slab) * words + word] |= ((block >> (8 * k)) & 0xFF) << shift;
            }
        }
        for (std::int32_t k = 0; k < RowsAtOnce && y0 + k < high[1]; ++k)
        {
            const std::int32_t y = y0 + k;
            for (std::int32_t z = low; z < high[2]; ++z)
            {
                const std::size_t row = static_cast<std::size_t>(y) + strideZ * static_cast<std::size_t>(z);
                const std::uint64_t* bitsOfRow = &rows[(static_cast<std::size_t>(k) * slabs + static_cast<std::size_t>(z - low)) * words];
                for (std::size_t word = 0; word < words; ++word)
                {
                    for (std::uint64_t bits = bitsOfRow[word]; bits != 0; bits &= bits - 1)
                    {
                        const std::int32_t x = low + static_cast<std::int32_t>(64 * word) + std::countr_zero(bits);
                        visit(x, y, z, row + strideX * static_cast<std::size_t>(x));
                    }
                }
            }
        }
    }
}

std::uint64_t wrapToBlock(std::int32_t c)
{
    c -= 2;
    if (c < 0)
        c += 16;
    else if (c >= 16)
        c -= 16;
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c));
}
}

VoxelMesherSurfaceNets::VoxelMesherSurfaceNets()
{
    set_minimum_padding(2);
    set_maximum_padding(2);
    // Complete before any build, whichever thread builds first.
    surface_nets_edge_masks();
    m_netPositions.reserve(NetReserve);
    m_netKinds.reserve(NetReserve);
    m_netPlaces.reserve(NetReserve);
    m_netCells.reserve(NetReserve);
    m_vertexNormals.reserve(NetReserve);
    m_terrainTriangles.reserve(NetReserve);
    m_waterTriangles.reserve(NetReserve);
    m_remap.reserve(NetReserve);
    m_rawTriangles.reserve(NetReserve);
    m_rawFaces.reserve(NetReserve);
    m_rawWater.reserve(NetReserve);
    m_rawQuadBoundsSolid.reserve(NetReserve);
}

ZEPH::Ref<VoxelMesher> VoxelMesherSurfaceNets::clone_mesher() const
{
    return ZEPH::Ref<VoxelMesher>(new VoxelMesherSurfaceNets());
}

std::uint64_t VoxelMesherSurfaceNets::cell_hash(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const std::uint64_t key = (wrapToBlock(z) << 24) | (wrapToBlock(x) << 8) | wrapToBlock(y);
    std::uint64_t h = key + 0x9E3779B9ull;
    h += ~(h << 15);
    h ^= h >> 10;
    h += h << 3;
    h ^= h >> 6;
    h += ~(h << 11);
    h ^= h >> 16;
    return h;
}

void VoxelMesherSurfaceNets::build(std::vector<VoxelMeshSurface>& output, const MeshBuildInput& input)
{
    if (static_cast<std::uint32_t>(input.lod) > 4)
    {
        ZEPH_LOG_ERROR("VoxelMesherSurfaceNets::build input.lod (= %d) not support", input.lod);
        return;
    }
    if (input.voxels.channel_depth(VoxelBuffer::DISTANCE_CHANNEL) != VoxelBuffer::DEPTH_8)
        return;
    build_internal_with_water(output, input.voxels, VoxelBuffer::DISTANCE_CHANNEL, input.lod);
}

void VoxelMesherSurfaceNets::build_internal_with_water(std::vector<VoxelMeshSurface>& output, const VoxelBuffer& voxels,
                                                       std::uint32_t channel, std::int32_t /*lod: positions stay in voxels*/)
{
    const ZEPH::Vector3i& size = voxels.get_size();
    if (size.x < 3 || size.y < 3 || size.z < 3)
    {
        ZEPH_LOG_ERROR("VoxelMesherSurfaceNets::build_internal_with_water block_size (= (%d, %d, %d)) too small, not support.",
                       size.x, size.y, size.z);
        return;
    }
    clearNet();
    readVoxels(voxels, channel);
    buildVertices();
    m_vertexNormals.assign(m_netPositions.size(), ZEPH::Vector3(0.0f));
    m_normalSums.assign(m_netPositions.size(), SurfaceNetsPoint{});
    buildQuads();
    if (!m_rawTriangles.empty())
        postProcess();
    if (m_netPositions.size() >= 3 && !(m_terrainTriangles.empty() && m_waterTriangles.empty()))
    {
        m_remap.assign(m_netPositions.size(), -1);
        emitTerrain(output);
        std::fill(m_remap.begin(), m_remap.end(), -1);
        emitWater(output);
    }
}

void VoxelMesherSurfaceNets::readVoxels(const VoxelBuffer& voxels, std::uint32_t channel)
{
    const ZEPH::Vector3i& size = voxels.get_size();
    m_nSizeX = size.x;
    m_nSizeY = size.y;
    m_nSizeZ = size.z;
    const std::size_t count = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
                              static_cast<std::size_t>(size.z);
    // Only the cells of the last build hold a vertex.
    for (std::int32_t cell : m_netCells)
        m_cellVertex[static_cast<std::size_t>(cell)] = -1;
    m_netCells.clear();
    m_materialClasses.resize(count);
    m_distanceClasses.resize(count);
    if (m_cellVertex.size() != count)
        m_cellVertex.assign(count, -1);
    for (std::size_t c = 0; c < 8; ++c)
        m_cornerOffsets[c] = voxelIndex(SurfaceNetsCellCorners[c][0], SurfaceNetsCellCorners[c][1], SurfaceNetsCellCorners[c][2]);

    // 8-bit arrays are read where they lie; other forms are first copied into 8-bit scratch.
    std::span<std::uint8_t> data;
    if (voxels.channel_depth(VoxelBuffer::TYPE_CHANNEL) == VoxelBuffer::DEPTH_8 &&
        voxels.channel_data(VoxelBuffer::TYPE_CHANNEL, data))
        m_pMaterials = data.data();
    else
    {
        m_materials.resize(count);
        if (voxels.is_channel_compressed(VoxelBuffer::TYPE_CHANNEL))
            std::fill(m_materials.begin(), m_materials.end(),
                      static_cast<std::uint8_t>(voxels.channel_default(VoxelBuffer::TYPE_CHANNEL)));
        else
        {
            for (std::int32_t z = 0; z < size.z; ++z)
                for (std::int32_t x = 0; x < size.x; ++x)
                    for (std::int32_t y = 0; y < size.y; ++y)
                        m_materials[voxelIndex(x, y, z)] =
                            static_cast<std::uint8_t>(voxels.voxel_at(x, y, z, VoxelBuffer::TYPE_CHANNEL));
        }
        m_pMaterials = m_materials.data();
    }
    if (voxels.channel_data(channel, data))
        m_pDistances = data.data();
    else
    {
        m_distances.assign(count, static_cast<std::uint8_t>(voxels.channel_default(channel)));
        m_pDistances = m_distances.data();
    }

    classifyVoxels(m_pMaterials, m_pDistances, m_materialClasses.data(), m_distanceClasses.data(), count);
    m_cellFlags.resize(count);
    m_edgeFlags.resize(count);
    const std::size_t cornerOffsets[7] = {m_cornerOffsets[1], m_cornerOffsets[2], m_cornerOffsets[3], m_cornerOffsets[4],
                                          m_cornerOffsets[5], m_cornerOffsets[6], m_cornerOffsets[7]};
    flagDifferences(m_materialClasses.data(), cornerOffsets, m_cellFlags.data(), count);
    const std::size_t neighbourOffsets[3] = {voxelIndex(1, 0, 0), voxelIndex(0, 1, 0), voxelIndex(0, 0, 1)};
    flagDifferences(m_distanceClasses.data(), neighbourOffsets, m_edgeFlags.data(), count);
}

void VoxelMesherSurfaceNets::buildVertices()
{
    const SurfaceNetsEdgeMaskTable& masks = surface_nets_edge_masks();
    const std::size_t strideX = static_cast<std::size_t>(m_nSizeY);
    const std::size_t strideZ = strideX * static_cast<std::size_t>(m_nSizeX);
    const std::uint8_t* classes = m_materialClasses.data();
    const auto faceCode = [&](std::size_t i) {
        return static_cast<std::uint32_t>(classes[i] + 3 * classes[i + strideZ] + 9 * classes[i + 1] +
                                          27 * classes[i + strideZ + 1]);
    };
    const std::int32_t cells[3] = {m_nSizeX - 1, m_nSizeY - 1, m_nSizeZ - 1};
    m_vertexLanes.start(static_cast<std::size_t>(cells[0]) * static_cast<std::size_t>(cells[1]) *
                        static_cast<std::size_t>(cells[2]));
    forEachFlagged(m_cellFlags.data(), m_cellFlags.size(), m_nSizeX, m_nSizeY, 0, cells, m_flagRows,
                   [&](std::int32_t x, std::int32_t y, std::int32_t z, std::size_t i) {
                       noteCell(x, y, z, i, masks[faceCode(i + strideX) * SurfaceNetsFaceCodes + faceCode(i)]);
                   });
    placeVertices();
}

void VoxelMesherSurfaceNets::noteCell(std::int32_t x, std::int32_t y, std::int32_t z, std::size_t cellIndex,
                                      std::uint16_t mask)
{
    std::uint32_t asks = 0;
    // Unrolled: a loop of eight lookups costs -O2 as much in its counting as in its work.
#pragma GCC unroll 8
    for (std::size_t offset : m_cornerOffsets)
        asks |= Asks.asks[m_pMaterials[cellIndex + offset]];
    const std::uint8_t kind = Kinds.kinds[asks];
    m_cellVertex[cellIndex] = static_cast<std::int32_t>(m_netCells.size());
    m_netCells.push_back(static_cast<std::int32_t>(cellIndex));
    m_netKinds.push_back(kind);
    // Corners 0 and 3, 1 and 2, 4 and 7, 5 and 6 lie side by side along y.
    const std::size_t strideX = static_cast<std::size_t>(m_nSizeY);
    const std::size_t strideZ = strideX * static_cast<std::size_t>(m_nSizeX);
    const auto corners = [&](const std::uint8_t* bytes, std::size_t at) {
        std::uint16_t near;
        std::uint16_t far;
        std::memcpy(&near, bytes + at, sizeof near);
        std::memcpy(&far, bytes + at + strideX, sizeof far);
        return static_cast<std::uint32_t>(near) | static_cast<std::uint32_t>(far) << 16;
    };
    const std::uint8_t* classes = m_distanceClasses.data();
    m_vertexLanes.add(corners(m_pDistances, cellIndex), corners(m_pDistances, cellIndex + strideZ),
                      corners(classes, cellIndex), corners(classes, cellIndex + strideZ), mask, kind, x, y, z);
}

// The vertices are placed many at once, one a lane; snapped and jittered ones are shaped alone
// between their crossings' mean and their position.
void VoxelMesherSurfaceNets::placeVertices()
{
    SurfaceNetsVertexLanes& lanes = m_vertexLanes;
    lanes.placeMeans();
    const std::size_t count = m_netCells.size();
    for (std::size_t vertex = 0; vertex < count; ++vertex)
    {
        switch (m_netKinds[vertex])
        {
        case KIND_SNAPPED:
            for (int axis = 0; axis < 3; ++axis)
                lanes.meanAt(vertex, axis) = snapped(lanes.meanAt(vertex, axis), SnapStep);
            break;
        case KIND_JITTERED:
        {
            const std::uint64_t h = cell_hash(lanes.cellAt(vertex, 0), lanes.cellAt(vertex, 1), lanes.cellAt(vertex, 2));
            for (int axis = 0; axis < 3; ++axis)
            {
                const float b = static_cast<float>((h >> (8 * axis)) & 0xFF);
                float& p = lanes.meanAt(vertex, axis);
                p = std::clamp(p + (b * 0.007843138f - 1.0f) * JitterReach, 0.0f, 1.0f);
            }
            break;
        }
        default:
            break;
        }
    }
    m_netPositions.resize(count);
    m_netPoints.resize(count);
    m_netPlaces.resize(count);
    const std::int32_t sizes[3] = {m_nSizeX, m_nSizeY, m_nSizeZ};
    lanes.placeVertices(sizes, m_netPositions.data(), m_netPoints.data(), m_netPlaces.data());
}

void VoxelMesherSurfaceNets::buildQuads()
{
    const std::size_t strideX = static_cast<std::size_t>(m_nSizeY);
    const std::size_t strideZ = strideX * static_cast<std::size_t>(m_nSizeX);
    const std::uint8_t* classes = m_distanceClasses.data();
    const std::int32_t inner[3] = {m_nSizeX - 1, m_nSizeY - 1, m_nSizeZ - 1};
    forEachFlagged(m_edgeFlags.data(), m_edgeFlags.size(), m_nSizeX, m_nSizeY, 1, inner, m_flagRows,
                   [&](std::int32_t, std::int32_t, std::int32_t, std::size_t i) {
                       const std::uint8_t c = classes[i];
                       const std::uint8_t cX = classes[i + strideX];
                       const std::uint8_t cY = classes[i + 1];
                       const std::uint8_t cZ = classes[i + strideZ];
                       // Solid is the one class with its bit: an edge bounds a solid voxel when
                       // its ends' classes together hold it.
                       if (c != cX)
                           addQuad(i - 1, i - 1 - strideZ, i - strideZ, i, c > cX, ((c | cX) & ClassSolid) != 0);
                       if (c != cY)
                           addQuad(i - strideX, i - strideX - strideZ, i - strideZ, i, c < cY,
                                   ((c | cY) & ClassSolid) != 0);
                       if (c != cZ)
                           addQuad(i - strideX, i - strideX - 1, i - 1, i, c > cZ, ((c | cZ) & ClassSolid) != 0);
                   });
}

void VoxelMesherSurfaceNets::addQuad(std::size_t q0, std::size_t q1, std::size_t q2, std::size_t q3, bool flip,
                                     bool boundsSolid)
{
    const std::int32_t r[4] = {m_cellVertex[q0], m_cellVertex[q1], m_cellVertex[q2], m_cellVertex[q3]};
    // Where the material classes and the distance signs disagree a ring cell may have no
    // vertex; such a quad is left out rather than joined to a vertex of another cell.
    if ((r[0] | r[1] | r[2] | r[3]) < 0)
        return;
    const auto kind = [this](std::int32_t v) { return m_netKinds[static_cast<std::size_t>(v)]; };
    const bool diagonal13 = kind(r[1]) == kind(r[3]) && (kind(r[2]) == kind(r[1]) || kind(r[0]) == kind(r[1]));
    // The corners of the two triangles by split diagonal and winding, read from a table: both
    // are a coin toss from quad to quad.
    static constexpr std::uint8_t Orders[4][6] = {
        {1, 0, 2, 2, 0, 3},
        {1, 2, 0, 0, 2, 3},
        {0, 3, 1, 1, 3, 2},
        {0, 1, 3, 3, 1, 2},
    };
    const std::uint8_t* o = Orders[2 * static_cast<std::size_t>(diagonal13) + static_cast<std::size_t>(flip)];
    m_rawTriangles.push_back({r[o[0]], r[o[1]], r[o[2]]});
    m_rawTriangles.push_back({r[o[3]], r[o[4]], r[o[5]]});
    m_rawQuadBoundsSolid.push_back(boundsSolid ? 1 : 0);
}

// Each triangle's unit face normal goes to its corners' normals; a triangle with a water corner
// is water, and the dry half of a quad whose other half is water is kept in both windings so the
// shore shows from either side. The two halves of a quad lie at 2q and 2q + 1, so a quad is
// kept once both halves know whether they are water.
void VoxelMesherSurfaceNets::postProcess()
{
    const std::size_t count = m_rawTriangles.size();
    m_rawFaces.resize(count);
    m_rawWater.resize(count);
    const SurfaceNetsPoint* points = m_netPoints.data();
    const std::uint8_t* places = m_netPlaces.data();
    SurfaceNetsPoint* normals = m_normalSums.data();
    for (std::size_t quad = 0; quad < count; quad += 2)
    {
        std::uint32_t all[2];
        for (std::size_t half = 0; half < 2; ++half)
        {
            const std::size_t j = quad + half;
            const Triangle& t = m_rawTriangles[j];
            const SurfaceNetsPoint n = unitFaceNormal(points, t);
            m_rawFaces[j] = ZEPH::Vector3(n[0], n[1], n[2]);
            const std::size_t a = static_cast<std::size_t>(t.a);
            const std::size_t b = static_cast<std::size_t>(t.b);
            const std::size_t c = static_cast<std::size_t>(t.c);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
            m_rawWater[j] = ((places[a] | places[b] | places[c]) & SurfaceNetsPlaceWater) != 0 ? 1 : 0;
            all[half] = places[a] & places[b] & places[c];
        }
        keepTriangle(quad, all[0]);
        keepTriangle(quad + 1, all[1]);
    }
    for (std::size_t vertex = 0; vertex < m_vertexNormals.size(); ++vertex)
    {
        const SurfaceNetsPoint& sum = m_normalSums[vertex];
        m_vertexNormals[vertex] = normalisedIfLong(ZEPH::Vector3(sum[0], sum[1], sum[2]));
    }
}

void VoxelMesherSurfaceNets::keepTriangle(std::size_t j, std::uint32_t all)
{
    // Kept when all three cells are off the ring and no axis has all three in the first layer.
    if ((all & (SurfaceNetsPlaceInterior | 7 * SurfaceNetsPlaceFirstLayerX)) != SurfaceNetsPlaceInterior)
        return;
    const std::int32_t raw = static_cast<std::int32_t>(j);
    if (m_rawWater[j])
    {
        m_waterTriangles.push_back(raw);
        return;
    }
    m_terrainTriangles.push_back(2 * raw);
    if (m_rawWater[j ^ 1])
        m_terrainTriangles.push_back(2 * raw + 1);
}

void VoxelMesherSurfaceNets::reserveSurfaceArrays(std::size_t vertices, std::size_t indices)
{
    // Grown, never shrunk: every slot up to the bound may be written before it is known whether
    // it is kept, so that no vertex asks a branch whether to write.
    if (m_positions.size() < vertices)
    {
        m_positions.resize(vertices);
        m_normals.resize(vertices);
    }
    if (m_indices.size() < indices)
        m_indices.resize(indices);
}

void VoxelMesherSurfaceNets::emitTerrain(std::vector<VoxelMeshSurface>& output)
{
    if (m_terrainTriangles.empty())
        return;
    const std::size_t references = 3 * m_terrainTriangles.size();
    reserveSurfaceArrays(references, references);
    ZEPH::Vector3* positions = m_positions.data();
    ZEPH::Vector3* normals = m_normals.data();
    std::int32_t* indices = m_indices.data();
    std::int32_t* remap = m_remap.data();
    std::size_t emitted = 0;
    for (std::int32_t kept : m_terrainTriangles)
    {
        const std::size_t j = static_cast<std::size_t>(kept >> 1);
        const Triangle& raw = m_rawTriangles[j];
        const bool reversed = (kept & 1) != 0;
        const Triangle t = reversed ? Triangle{raw.a, raw.c, raw.b} : raw;
        const ZEPH::Vector3 face = reversed ? normalisedIfLong(faceNormal(m_netPositions.data(), t)) : m_rawFaces[j];
        for (std::int32_t v : {t.a, t.c, t.b})
        {
            // A smooth vertex is written once and shared; any other is written again for each
            // triangle with the triangle's face normal. A vertex is always written to the next
            // slot, which only a new one keeps.
            const std::size_t vertex = static_cast<std::size_t>(v);
            const std::int32_t earlier = remap[vertex];
            const bool smooth = isSmooth(m_netKinds[vertex]);
            const bool first = earlier < 0;
            const bool shared = !first && smooth;
            const ZEPH::Vector3& n = m_vertexNormals[vertex];
            const std::int32_t slot = static_cast<std::int32_t>(emitted);
            positions[emitted] = m_netPositions[vertex];
            normals[emitted] = *(first && smooth && n != ZEPH::Vector3(0.0f) ? &n : &face);
            *indices++ = shared ? earlier : slot;
            remap[vertex] = first ? slot : earlier;
            emitted += shared ? 0 : 1;
        }
    }
    appendSurface(output, VoxelMeshSurface::KIND_TERRAIN, emitted, references);
}

void VoxelMesherSurfaceNets::emitWater(std::vector<VoxelMeshSurface>& output)
{
    if (m_waterTriangles.empty())
        return;
    const std::size_t references = 3 * m_waterTriangles.size();
    reserveSurfaceArrays(2 * references, references);
    ZEPH::Vector3* positions = m_positions.data();
    ZEPH::Vector3* normals = m_normals.data();
    std::int32_t* indices = m_indices.data();
    std::int32_t* remap = m_remap.data();
    std::size_t emitted = 0;
    for (std::int32_t kept : m_waterTriangles)
    {
        const Triangle& t = m_rawTriangles[static_cast<std::size_t>(kept)];
        const ZEPH::Vector3 face = faceNormal(m_netPositions.data(), t);
        for (std::int32_t v : {t.a, t.c, t.b})
        {
            // Branches here rather than slot tricks: nearly every water vertex is smooth.
            const std::size_t vertex = static_cast<std::size_t>(v);
            const ZEPH::Vector3& position = m_netPositions[vertex];
            if (remap[vertex] < 0)
            {
                remap[vertex] = static_cast<std::int32_t>(emitted);
                positions[emitted] = position;
                normals[emitted++] = m_vertexNormals[vertex];
            }
            const std::int32_t own = remap[vertex];
            if (normals[own] != ZEPH::Vector3(0.0f) && isSmooth(m_netKinds[vertex]))
                *indices++ = own;
            else
            {
                *indices++ = static_cast<std::int32_t>(emitted);
                positions[emitted] = position;
                normals[emitted++] = face;
            }
        }
    }
    appendSurface(output, VoxelMeshSurface::KIND_WATER, emitted, references);
    std::vector<std::uint8_t>& boundsSolid = output.back().boundsSolid;
    boundsSolid.resize(m_waterTriangles.size());
    for (std::size_t t = 0; t < m_waterTriangles.size(); ++t)
        boundsSolid[t] = m_rawQuadBoundsSolid[static_cast<std::size_t>(m_waterTriangles[t]) >> 1];
}

void VoxelMesherSurfaceNets::appendSurface(std::vector<VoxelMeshSurface>& output, std::uint8_t kind, std::size_t vertices,
                                           std::size_t indices)
{
    // Copied rather than moved, so the scratch arrays keep their size for the next build.
    VoxelMeshSurface& surface = output.emplace_back();
    const auto count = static_cast<std::ptrdiff_t>(vertices);
    surface.positions.assign(m_positions.begin(), m_positions.begin() + count);
    surface.normals.assign(m_normals.begin(), m_normals.begin() + count);
    surface.indices.assign(m_indices.begin(), m_indices.begin() + static_cast<std::ptrdiff_t>(indices));
    surface.kind = kind;
}

void VoxelMesherSurfaceNets::clearNet()
{
    m_netPositions.clear();
    m_netKinds.clear();
    m_netPlaces.clear();
    m_vertexNormals.clear();
    m_rawTriangles.clear();
    m_rawQuadBoundsSolid.clear();
    m_terrainTriangles.clear();
    m_waterTriangles.clear();
}
}
