#pragma once

#include "engine/math/Vector3.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/terrain/CollisionMeshSimplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace QUADRON::Testing
{
// A triangle mesh as the terrain keeps one: positions, and three indices a triangle.
struct TriangleMesh
{
    std::vector<ZEPH::Vector3> positions;
    std::vector<std::int32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

using HeightFunction = std::function<float(float x, float z)>;

// One block's surface as the surface-nets mesher leaves a height field: (quads + 1)² vertices of
// its own at cell centres (x + 0.5, h, z + 0.5), two upward triangles a quad. Blocks side by side
// repeat their seam's vertices at byte-identical positions.
inline void appendBlockSurface(TriangleMesh& mesh, std::int32_t originX, std::int32_t originZ, std::int32_t quads,
                               const HeightFunction& height)
{
    const std::int32_t base = static_cast<std::int32_t>(mesh.positions.size());
    const std::int32_t side = quads + 1;
    for (std::int32_t k = 0; k < side; ++k)
        for (std::int32_t i = 0; i < side; ++i)
        {
            const float x = static_cast<float>(originX + i) + 0.5f;
            const float z = static_cast<float>(originZ + k) + 0.5f;
            mesh.positions.push_back({x, height(x, z), z});
        }
    for (std::int32_t k = 0; k < quads; ++k)
        for (std::int32_t i = 0; i < quads; ++i)
        {
            const std::int32_t v00 = base + k * side + i;
            const std::int32_t v10 = v00 + 1;
            const std::int32_t v01 = v00 + side;
            const std::int32_t v11 = v01 + 1;
            mesh.indices.insert(mesh.indices.end(), {v00, v01, v10, v10, v01, v11});
        }
}

// The merged terrain surface that the surface-nets mesher makes of blocksX × blocksZ blocks of
// ground below the height function, each block's terrain surface moved to its place in the world.
inline TriangleMesh meshedTerrain(std::int32_t blocksX, std::int32_t blocksZ, const HeightFunction& height)
{
    VoxelMesherSurfaceNets mesher;
    const std::int32_t padding = mesher.get_minimum_padding();
    const std::int32_t side = 16 + padding + mesher.get_maximum_padding();
    TriangleMesh mesh;
    std::vector<VoxelMeshSurface> surfaces;
    for (std::int32_t bz = 0; bz < blocksZ; ++bz)
        for (std::int32_t bx = 0; bx < blocksX; ++bx)
        {
            const ZEPH::Vector3 origin(static_cast<float>(bx * 16 - padding), static_cast<float>(-padding),
                                       static_cast<float>(bz * 16 - padding));
            VoxelBuffer voxels;
            voxels.create(side, side, side);
            for (std::int32_t z = 0; z < side; ++z)
                for (std::int32_t x = 0; x < side; ++x)
                    for (std::int32_t y = 0; y < side; ++y)
                    {
                        const ZEPH::Vector3 p = origin + ZEPH::Vector3(static_cast<float>(x), static_cast<float>(y),
                                                                       static_cast<float>(z));
                        const float distance = std::clamp(p.y - height(p.x, p.z), -1.0f, 1.0f);
                        voxels.put_voxel(distance < 0.0f ? 1 : 0, x, y, z, VoxelBuffer::TYPE_CHANNEL);
                        voxels.put_voxel_f(distance, x, y, z, VoxelBuffer::DISTANCE_CHANNEL);
                    }
            surfaces.clear();
            mesher.build(surfaces, {voxels, 0});
            for (const VoxelMeshSurface& surface : surfaces)
            {
                if (surface.kind != VoxelMeshSurface::KIND_TERRAIN)
                    continue;
                const std::int32_t base = static_cast<std::int32_t>(mesh.positions.size());
                for (const ZEPH::Vector3& p : surface.positions)
                    mesh.positions.push_back(origin + p);
                for (const std::int32_t index : surface.indices)
                    mesh.indices.push_back(base + index);
            }
        }
    return mesh;
}

// Rolling ground: a plain at height 8.3 (between voxel layers) with smooth hills and hollows a few blocks wide.
inline float rollingHeight(float x, float z)
{
    const float hills = 3.0f * std::sin(x * 0.09f) * std::cos(z * 0.07f) + 1.5f * std::sin((x + 2.0f * z) * 0.05f);
    return 8.3f + std::max(0.0f, std::fabs(hills) - 1.5f) * (hills < 0.0f ? -1.0f : 1.0f);
}

// Hands a mesh to a simplifier through objects this holder owns, and reads the result back in
// queue order; the simplifier only points at them.
class SimplifierInput
{
public:
    explicit SimplifierInput(const TriangleMesh& mesh)
        : m_vertices(mesh.positions.size()), m_triangles(mesh.triangleCount())
    {
        for (std::size_t i = 0; i < m_vertices.size(); ++i)
        {
            m_vertices[i].m_position = mesh.positions[i];
            simplifier.m_vertices.push_back(&m_vertices[i]);
        }
        for (std::size_t t = 0; t < m_triangles.size(); ++t)
        {
            for (std::size_t k = 0; k < 3; ++k)
                m_triangles[t].m_indices[k] = mesh.indices[t * 3 + k];
            simplifier.m_triangles.push_back(&m_triangles[t]);
        }
    }
    SimplifierInput(const SimplifierInput&) = delete;
    SimplifierInput& operator=(const SimplifierInput&) = delete;

    TriangleMesh result() const
    {
        TriangleMesh mesh;
        for (const CollisionMeshSimplifier::Vertex* v : simplifier.m_vertices)
            mesh.positions.push_back(v->m_position);
        for (const CollisionMeshSimplifier::Triangle* t : simplifier.m_triangles)
            mesh.indices.insert(mesh.indices.end(), t->m_indices.begin(), t->m_indices.end());
        return mesh;
    }

    CollisionMeshSimplifier simplifier;

private:
    std::vector<CollisionMeshSimplifier::Vertex> m_vertices;
    std::vector<CollisionMeshSimplifier::Triangle> m_triangles;
};
}
