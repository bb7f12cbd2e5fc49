#pragma once

#include "logic/voxel/meshers/SurfaceNetsVertexLanes.h"
#include "logic/voxel/meshers/VoxelMesher.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// Surface nets over three voxel classes (empty, water, solid): one vertex a cell whose corners
// differ in class, one quad a grid edge whose ends differ in class. Vertices are placed by the
// distance channel and shaped by material (snapped, jittered, fixed, lifted); the solid and
// water triangles come out as two surfaces, the water's marked where they bound a solid voxel.
// The input is a block padded by 2 on every side.
class VoxelMesherSurfaceNets : public VoxelMesher
{
public:
    // Vertex kinds; plain and water vertices are smooth (their normals are averaged).
    enum VertexKind : std::uint8_t
    {
        KIND_PLAIN = 0,
        KIND_SNAPPED = 1,
        KIND_JITTERED = 2,
        KIND_FIXED = 3,
        KIND_WATER = 4,
    };

    VoxelMesherSurfaceNets();

    // LOD above 4 is refused with an error; a distance channel that is not 8-bit gives nothing.
    void build(std::vector<VoxelMeshSurface>& output, const MeshBuildInput& input) override;
    ZEPH::Ref<VoxelMesher> clone_mesher() const override;

    void build_internal_with_water(std::vector<VoxelMeshSurface>& output, const VoxelBuffer& voxels,
                                   std::uint32_t channel, std::int32_t lod);

    // The jitter seed of a cell: the same every 16 cells, so neighbouring blocks agree.
    static std::uint64_t cell_hash(std::int32_t x, std::int32_t y, std::int32_t z);

private:
    struct Triangle
    {
        std::int32_t a, b, c;
    };

    // The steps a cell, a quad or a triangle at a time are inlined into their loops: a call
    // apiece costs more than most of them do. Each is defined and called in the .cpp alone.
    void readVoxels(const VoxelBuffer& voxels, std::uint32_t channel);
    void buildVertices();
    [[gnu::always_inline]] inline void noteCell(std::int32_t x, std::int32_t y, std::int32_t z, std::size_t cellIndex,
                                                std::uint16_t mask);
    void placeVertices();
    void buildQuads();
    [[gnu::always_inline]] inline void addQuad(std::size_t q0, std::size_t q1, std::size_t q2, std::size_t q3,
                                               bool flip, bool boundsSolid);
    void postProcess();
    [[gnu::always_inline]] inline void keepTriangle(std::size_t j, std::uint32_t all);
    void emitTerrain(std::vector<VoxelMeshSurface>& output);
    void emitWater(std::vector<VoxelMeshSurface>& output);
    void reserveSurfaceArrays(std::size_t vertices, std::size_t indices);
    void appendSurface(std::vector<VoxelMeshSurface>& output, std::uint8_t kind, std::size_t vertices, std::size_t indices);
    void clearNet();

    std::size_t voxelIndex(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return static_cast<std::size_t>(y) +
               static_cast<std::size_t>(m_nSizeY) * (static_cast<std::size_t>(x) +
                                                      static_cast<std::size_t>(m_nSizeX) * static_cast<std::size_t>(z));
    }

    // The surface being built, at its start: as long as the longest surface yet.
    std::vector<ZEPH::Vector3> m_positions;
    std::vector<ZEPH::Vector3> m_normals;
    std::vector<std::int32_t> m_indices;

    // The input, one byte a voxel in the buffer's own order (y fastest, then x, then z): the
    // buffer's own 8-bit arrays during a build, or copies in the scratch beside them.
    std::int32_t m_nSizeX = 0;
    std::int32_t m_nSizeY = 0;
    std::int32_t m_nSizeZ = 0;
    const std::uint8_t* m_pMaterials = nullptr;
    const std::uint8_t* m_pDistances = nullptr;
    std::vector<std::uint8_t> m_materials;
    std::vector<std::uint8_t> m_distances;
    std::vector<std::uint8_t> m_materialClasses;
    std::vector<std::uint8_t> m_distanceClasses;
    // Nonzero where a cell's corners differ in material class (a vertex), and where a voxel's
    // distance class differs from a neighbour's above it on some axis (a quad).
    std::vector<std::uint8_t> m_cellFlags;
    std::vector<std::uint8_t> m_edgeFlags;
    // Scratch of the flag scans: eight rows of flags as bits.
    std::vector<std::uint64_t> m_flagRows;
    // Voxel index of each cell corner less the cell's own.
    std::array<std::size_t, 8> m_cornerOffsets{};

    // The net.
    std::vector<ZEPH::Vector3> m_netPositions;
    std::vector<std::uint8_t> m_netKinds;
    std::vector<std::uint8_t> m_netPlaces;
    std::vector<std::int32_t> m_netCells;
    // What placing each vertex reads of its cell, one array a value.
    SurfaceNetsVertexLanes m_vertexLanes;
    // The vertices again as points, and the sums of their triangles' unit normals, which become
    // their normals.
    std::vector<SurfaceNetsPoint> m_netPoints;
    std::vector<SurfaceNetsPoint> m_normalSums;
    std::vector<ZEPH::Vector3> m_vertexNormals;
    // The quads' triangles as made, with their unit face normals and whether each is water.
    std::vector<Triangle> m_rawTriangles;
    std::vector<ZEPH::Vector3> m_rawFaces;
    std::vector<std::uint8_t> m_rawWater;
    // Whether each quad's grid edge has a solid end, one a quad (its triangles are 2q and 2q + 1).
    std::vector<std::uint8_t> m_rawQuadBoundsSolid;
    // Kept water triangles by raw index; kept terrain triangles as 2 × raw index, plus 1 for the
    // raw triangle in the other winding.
    std::vector<std::int32_t> m_terrainTriangles;
    std::vector<std::int32_t> m_waterTriangles;
    // Vertex of each cell by voxel index, -1 where the cell has none; only the cells of the
    // last build are reset.
    std::vector<std::int32_t> m_cellVertex;
    std::vector<std::int32_t> m_remap;
};
}
