/*
 * Gives the automatic static batching its view of the shape classes. One adapter without state of
 * its own answers through casts and getters, and adds a shape to a batch by way of
 * staticBatchPartInput. The vertex count and the batch input both read the last surface, so they
 * describe the same geometry.
 */
#include "logic/nodes/AutoStaticBatchShapeAccess.h"

#include "logic/csg/MeshPart.h"
#include "logic/csg/Part.h"
#include "logic/nodes/PartOperation.h"
#include "logic/world/AutoStaticBatch.h"

namespace QUADRON
{
namespace
{
class ShapeAccess final : public AutoStaticBatchShapes
{
public:
    CSGShape* asShape(Instance& instance) const override { return CSGShape::castToCSGShape(&instance); }
    Instance& asInstance(CSGShape& shape) const override { return shape; }
    bool isMeshPart(CSGShape& shape) const override { return MeshPart::castToMeshPart(&shape) != nullptr; }
    bool isReadyForAutoBatch(CSGShape& shape) const override { return shape.isReadyForAutoBatch(); }
    bool hasSurface(CSGShape& shape) const override { return !shape.getSurfaces().empty(); }
    std::int32_t vertexCount(CSGShape& shape) const override
    {
        // Surfaces are not summed: with 24, 36 and 12 positions the count is 12.
        const auto& surfaces = shape.getSurfaces();
        return surfaces.empty() ? 0 : static_cast<std::int32_t>(surfaces.back().positions.size());
    }
    ZEPH::Box worldBox(CSGShape& shape) const override { return shape.getWorldAABB(false); }
    float materialAlpha(CSGShape& shape) const override { return shape.getAlpha(); }
    bool useAnchor(CSGShape& shape) const override { return shape.getUseAnchor(); }
    std::int32_t batchType(CSGShape& shape) const override { return static_cast<std::int32_t>(shape.getBatchType()); }
    void setStaticBatchNo(CSGShape& shape, const ZEPH::String& name) const override { shape.setStaticBatchNo(name); }
    // A shape without surfaces adds nothing; the check also keeps the precondition of
    // staticBatchPartInput.
    void appendTo(StaticBatchData& batch, CSGShape& shape) const override
    {
        if (!shape.getSurfaces().empty())
            appendPart(batch, staticBatchPartInput(shape));
    }
};
}

// Needs at least one surface, since back() on an empty container is undefined.
StaticBatchPartInput staticBatchPartInput(CSGShape& shape)
{
    const CSGShape::SurfaceData& surface = shape.getSurfaces().back();
    StaticBatchPartInput part;
    part.positions = &surface.positions;
    part.normals = &surface.normals;
    part.indices = &surface.indices;
    part.uvs = &surface.uv3s;
    part.world = &shape.getWorldTransform();
    part.colour = packBatchColour(shape.getColor());
    part.textureIndex = shape.getMaterialTextureIndex();
    part.uvScale = shape.getUV();
    // An operation is kind 7 and sized by its material scale. A Part brings its own shape() value,
    // and any other shape falls back to 7; both of these use the plain scale.
    if (PartOperation* operation = PartOperation::castToPartOperation(&shape))
    {
        part.shapeKind = 7;
        part.size = operation->getMaterialScale();
    }
    else
    {
        const Part* asPart = Part::castToPart(&shape);
        part.shapeKind = asPart != nullptr ? asPart->shape() : 7;
        part.size = shape.getScale();
    }
    return part;
}

void installAutoStaticBatchShapes()
{
    // Static, so the installed pointer stays valid after the return and a repeated call passes the
    // same address.
    static const ShapeAccess access;
    AutoStaticBatch::installShapes(&access);
}
}
