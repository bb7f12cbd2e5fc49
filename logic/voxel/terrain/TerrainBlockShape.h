#pragma once

#include "logic/voxel/terrain/TerrainMeshData.h"

#include <memory>
#include <span>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace QUADRON
{
// The collision shape of one terrain block: a triangle-mesh shape whose bounding-volume tree is
// built when a query first needs it (TreeOnDemandMeshShape), over a vertex array that reads the shape's own copy of the block's positions and indices.
// The shape keeps the array and the copy alive, so a collider holding the shape never reads
// freed memory when the block's meshes are erased or rebuilt.
struct TerrainBlockShape
{
    std::shared_ptr<btBvhTriangleMeshShape> shape;
    std::shared_ptr<btTriangleIndexVertexArray> vertexArray;

    // The shape of the whole triangles of the mesh; with reverseWinding each triangle's second
    // and third index are swapped in the copy. The caller has checked the indices.
    static TerrainBlockShape create(std::span<const ZEPH::Vector3> positions, std::span<const std::int32_t> indices,
                                    bool reverseWinding);
    static TerrainBlockShape create(const TerrainSubMesh& mesh, bool reverseWinding)
    {
        return create(mesh.positions, mesh.indices, reverseWinding);
    }
    // Whether every index names one of the positions.
    static bool hasValidIndices(std::size_t positionCount, std::span<const std::int32_t> indices);
    static bool hasValidIndices(const TerrainSubMesh& mesh) { return hasValidIndices(mesh.positions.size(), mesh.indices); }
};
}
