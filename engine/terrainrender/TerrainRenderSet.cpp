#include "engine/terrainrender/TerrainRenderSet.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scene/SceneState.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrainrender/TerrainRenderable.h"
#include "engine/terrainrender/TerrainVertexLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZEPH
{
namespace
{
constexpr const char* kQueueNames[TerrainRenderSet::ClassCount] = {"TerrainGrid_High", "TerrainGrid_Normal",
                                                                    "TerrainGrid_PureColor"};
constexpr const char* kCloneNames[TerrainRenderSet::ClassCount] = {"TerrainHigh", "TerrainNormal",
                                                                    "TerrainPureColor"};

std::int32_t classSlot(std::int32_t distanceClass) { return distanceClass == 0 || distanceClass == 1 ? distanceClass : 2; }

// Drawn as it stands: held with its current geometry in its current class. A held batch whose
// class changed as the camera moved goes to a renderable of its new class, with that class's
// queue and material, from the geometry it holds.
bool heldAsIs(const TerrainBatch& batch)
{
    const TerrainRenderable* holder = batch.getRenderable();
    return holder != nullptr && !batch.hasNewData() && holder->getDistanceClass() == batch.getDistanceClass();
}
}

TerrainRenderSet::TerrainRenderSet()
{
    if (const SceneManager* scene = SceneManager::Instance())
        for (std::int32_t i = 0; i < ClassCount; ++i)
            m_queues[i] = scene->getRenderQueue(kQueueNames[i]);
    makeMaterials();
}

TerrainRenderSet::~TerrainRenderSet()
{
    for (TerrainRenderable* renderable : m_renderables)
        delete renderable;
}

Material* TerrainRenderSet::getBaseMaterial(std::int32_t distanceClass) const
{
    return m_materials[classSlot(distanceClass)].get();
}

RenderQueue* TerrainRenderSet::getQueue(std::int32_t distanceClass) const { return m_queues[classSlot(distanceClass)]; }

std::int32_t TerrainRenderSet::cameraCell(float coordinate, float batchWidth, std::int32_t count)
{
    // A camera a script placed far out, or a scene file's very fine grid, puts the quotient
    // past the integers; 2^28 cells lie beyond every far distance (fog ends at 2^31 at most,
    // batches have 16 cells at least), so holding the cell there changes no class. The quotient
    // stays the float one, which puts a camera at a column's edge where it always stood.
    constexpr std::int32_t kFarthestCell = std::int32_t(1) << 28;
    const double cell = std::trunc(double(coordinate / batchWidth));
    if (!(cell > -kFarthestCell))
        return -kFarthestCell;
    return cell < double(count - 1) ? std::int32_t(cell) : count - 1;
}

std::int32_t TerrainRenderSet::distanceClass(std::int32_t dr, std::int32_t dc, std::int32_t batchSize, float fogEnd)
{
    return distanceClassAt(dr, dc, farDistance(batchSize, fogEnd));
}

std::int32_t TerrainRenderSet::distanceClassAt(std::int32_t dr, std::int32_t dc, std::int32_t farDistance)
{
    dr = std::abs(dr);
    dc = std::abs(dc);
    if (dr <= 1 && dc <= 1)
        return 0;
    return std::min(dr, dc) >= farDistance ? 2 : 1;
}

std::int32_t TerrainRenderSet::farDistance(std::int32_t batchSize, float fogEnd)
{
    if (std::isnan(fogEnd))
        return NoFarDistance;
    if (fogEnd <= 0.0f)
        return 0;
    // Past 2^31 the product would leave the 32-bit range the distances multiply in.
    if (batchSize <= 0 || fogEnd > 2147483648.0f)
        return NoFarDistance;
    // The product's float rounds to nearest, so it only grows with the distance: the quotient's
    // ceiling is at most a step from the least distance that reaches the fog end.
    const auto reaches = [&](std::int64_t distance) { return float(batchSize * distance) >= fogEnd; };
    auto distance = std::int64_t(std::ceil(double(fogEnd) / double(batchSize)));
    while (distance > 0 && reaches(distance - 1))
        --distance;
    while (!reaches(distance))
        ++distance;
    return distance >= NoFarDistance ? NoFarDistance : std::int32_t(distance);
}

void TerrainRenderSet::queueForRender(Terrain& terrain, const Camera& camera)
{
    m_viewProjection = camera.getViewProjectionMatrix();
    m_cameraPosition = camera.getPosition();
    if (!terrain.isEnabled())
        return;
    const SceneManager* scene = SceneManager::Instance();
    // Without a scene manager, the fog a scene starts with.
    const float fogEnd = scene != nullptr ? scene->fog().param[1] : SceneState::FogBlock().param[1];
    const std::int32_t columns = terrain.getColumns();
    const float batchWidth = float(terrain.getBatchSize()) * terrain.getGridSize();
    const std::int32_t cameraColumn = cameraCell(m_cameraPosition.x, batchWidth, columns);
    const std::int32_t cameraRow = cameraCell(m_cameraPosition.z, batchWidth, terrain.getRows());
    const Frustum frustum = frustumOf(camera);
    std::int32_t loads = 0;
    const std::int32_t farFrom = farDistance(terrain.getBatchSize(), fogEnd);
    // The boxes are tested in a pass of their own: interleaved with the rest of the batch's
    // work the test runs a tenth slower. Nothing below changes another batch's box.
    const std::vector<TerrainBatch*>& batches = terrain.getBatches();
    m_visible.resize(batches.size());
    for (std::size_t i = 0; i < batches.size(); ++i)
        m_visible[i] = batches[i]->getBoundingBox().isVisible(frustum);
    // Row-major: the row and column follow the batch without a division for each.
    std::int32_t row = 0;
    std::int32_t column = 0;
    for (std::size_t i = 0; i < batches.size(); ++i)
    {
        TerrainBatch* batch = batches[i];
        bool drawn = m_visible[i] != 0;
        if (drawn && !batch->areTexturesLoaded())
        {
            drawn = loads < MaxTextureLoadsPerPass;
            if (drawn)
            {
                batch->loadTextures();
                ++loads;
            }
        }
        if (drawn)
        {
            const std::int32_t distance = distanceClassAt(cameraRow - row, cameraColumn - column, farFrom);
            batch->setDistanceClass(distance);
            drawn = distance != 2;
        }
        // A batch held as it stands, as most are from frame to frame, stays without a call.
        if (!drawn)
            removeBatch(batch);
        else if (!heldAsIs(*batch))
            addBatch(batch);
        if (++column == columns)
        {
            column = 0;
            ++row;
        }
    }
    // One whose buffers could not be made was reported and has nothing to draw.
    for (TerrainRenderable* renderable : m_renderables)
        if (renderable->isBuilt() || renderable->buildBuffers())
            renderable->addToRenderQueue();
}

void TerrainRenderSet::addBatch(TerrainBatch* batch)
{
    if (TerrainRenderable* holder = batch->getRenderable())
    {
        if (heldAsIs(*batch))
            return;
        destroy(holder);
    }
    batch->takeGeometry();
    if (batch->getVertexCount() == 0 || batch->getIndexCount() == 0)
        return;
    for (TerrainRenderable* renderable : m_renderables)
        if (renderable->tryAddBatch(batch))
            return;
    const std::int32_t slot = classSlot(batch->getDistanceClass());
    auto* renderable = new TerrainRenderable(m_queues[slot]);
    renderable->tryAddBatch(batch);
    Ref<Material> clone = m_materials[slot]->clone(kCloneNames[slot]);
    Renderer* renderer = Renderer::current();
    if (renderer != nullptr && clone)
        renderable->renderInput = renderer->createRenderInput(terrainVertexLayout(), clone->getShaderProgram());
    if (clone)
        setUpClone(*renderable, *clone);
    m_renderables.push_back(renderable);
}

void TerrainRenderSet::destroy(TerrainRenderable* renderable)
{
    m_renderables.erase(std::find(m_renderables.begin(), m_renderables.end(), renderable));
    delete renderable;
}

void TerrainRenderSet::removeBatch(const TerrainBatch* batch)
{
    if (TerrainRenderable* holder = batch->getRenderable())
        destroy(holder);
}

void TerrainRenderSet::releaseMergedRenderables()
{
    std::vector<TerrainRenderable*> kept;
    for (TerrainRenderable* renderable : m_renderables)
    {
        if (renderable->getBatches().size() >= 2)
            delete renderable;
        else
            kept.push_back(renderable);
    }
    m_renderables.swap(kept);
}
}
