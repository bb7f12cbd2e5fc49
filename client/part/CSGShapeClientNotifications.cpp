/*
 * Routes a shape's numbered notifications to its drawing side, with KindRules deciding where a
 * part and an operation differ. Code 22 queues a surface build and code 20 cancels it, code 8
 * takes finished surfaces into the batch mesh and the shape's own mesh, and codes 17 and 18 join
 * and leave the client scene. Several box and transform updates depend on m_bAddedToScene, which
 * joining and leaving change.
 */
#include "client/objectrender/PartModel.h"
#include "client/part/CSGShapeClient.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "logic/csg/CSGShape.h"

#include <vector>

namespace QUADRON
{
namespace
{
// Reads through a pointer to x, so the components must be floats lying side by side from x on, and
// no more may be asked for than the vector has. Two normals with components 3 give six numbers: x,
// y, z of the first, then of the second.
template <typename Vector>
std::vector<float> flattened(const std::vector<Vector>& values, int components)
{
    std::vector<float> out;
    out.reserve(values.size() * std::size_t(components));
    for (const Vector& value : values)
        for (int i = 0; i < components; ++i)
            out.push_back((&value.x)[i]);
    return out;
}

// The instanced part batch's mesh of the slot takes the built shape's normals and its first
// and third texture sets.
void refreshBatchMesh(const CSGShape& shape, std::int32_t slot)
{
    ZEPH::PartBatchRenderer* batch = ZEPH::PartBatchRenderer::Instance();
    if (batch == nullptr || shape.getSurfaces().empty())
        return;
    const CSGShape::SurfaceData& record = shape.getSurfaces().back();
    batch->updateShapeMesh(slot, flattened(record.normals, 3), flattened(record.uvs, 2),
                           flattened(record.lightmapUVs, 2));
}
}

void CSGShapeClient::handleShapeNotification(CSGShape& shape, std::int32_t code, const KindRules& rules)
{
    switch (code)
    {
    case 1:
    case 7:
        updateMaterial(shape);
        break;
    case 3:
        if (m_bAddedToScene)
        {
            setTargetTransform(shape.getWorldTransform());
            updateBox(shape);
        }
        break;
    case 4:
        if (PartModel* model = getPartModel())
            model->setScale(shape.getScale());
        break;
    case 5:
        if (m_bAddedToScene)
            updateBox(shape);
        break;
    case 8:
        if (!shape.getSurfaces().empty())
            refreshBatchMesh(shape, rules.batchSlot);
        // Stored ahead of the rebuild because buildMesh picks the texture set and the decal face
        // flags by m_nKind.
        m_nKind = rules.kind;
        if (PartModel* model = getPartModel())
            model->setShape(m_nKind);
        // A part rebuilds only while drawn; an operation always.
        if (m_pModel != nullptr && (m_bAddedToScene || !rules.part))
            rebuildMesh(shape);
        if (m_bAddedToScene || !rules.part)
            updateBox(shape);
        break;
    case 10:
        if (rules.part)
            rebuildMesh(shape);
        else
            updateBox(shape);
        break;
    case 17:
        addToScene(shape);
        // Only a model is asked for, so a part that addToScene left to a static batch gets its
        // mesh too.
        if (rules.part && m_pModel != nullptr)
            rebuildMesh(shape);
        break;
    case 18:
        removeFromScene(shape);
        break;
    case 20:
        cancelSurfaceBuilds(shape);
        break;
    case 22:
        queueSurfaceBuild(shape);
        break;
    case 23:
        smoothPhysicsMove(shape);
        if (m_bAddedToScene)
            updateBox(shape);
        break;
    default:
        break;
    }
}
}
