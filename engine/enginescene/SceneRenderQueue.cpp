/*
 * Assigns scene objects to a square grid of zones and uses that grid to draw a frame.
 * updateRenderQueue works out the cameras, the visible ids and the camera zone, lets the zones in
 * a window around the camera collect into a SceneFrame, adds the unzoned objects, then sorts and
 * draws the entries within a triangle allowance. beginRender has to come before it, as it empties
 * the merged, terrain and image queues of the last frame. The zone list and the grass counter are
 * static, so they are shared by all scenes in the process.
 */
#include "engine/enginescene/Scene.h"

#include "engine/debug/RenderInfo.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/SceneImageRender.h"
#include "engine/enginescene/SceneCameras.h"
#include "engine/enginescene/SceneFrame.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/enginescene/Zoom.h"
#include "engine/model/Mesh.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrainrender/TerrainRenderSet.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr const char* StaticSceneCounter = "Static_Scene";
// Zones visited far from the camera before one of them drops its grass buffers.
constexpr std::int32_t GrassReleaseInterval = 100;
// Objects thinner than this on any axis are never hidden by the visibility set.
constexpr float PvsMinimumThickness = 0.38f;

// One list for the process: the pass is not re-entrant.
std::vector<std::int32_t>& zoneIndexList()
{
    // Being static, the list keeps its capacity between frames, so refilling it seldom allocates.
    static std::vector<std::int32_t> list;
    return list;
}

std::int32_t& grassReleaseCounter()
{
    static std::int32_t counter = 0;
    return counter;
}

std::int16_t zoneOf(float coordinate, float zoneSize)
{
    // Rounds towards zero: with a zone size of 64, -100 gives -1, while -30 and 30 both give 0.
    // The range is tested on the double because converting an out-of-range value to a 16-bit
    // integer is undefined. NaN fails the test and comes out as 32767.
    const double index = std::trunc(double(coordinate) / double(zoneSize));
    // NaN and far positions land outside any 16-bit grid.
    if (!(index >= -32768.0 && index <= 32767.0))
        return index < 0.0 ? std::int16_t(-32768) : std::int16_t(32767);
    return std::int16_t(index);
}


bool realTimeShadowOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f;
}

// The grass level of a zone dx, dz zones from the camera zone (both below 4).
std::int32_t grassLevel(std::int32_t dx, std::int32_t dz)
{
    // The farther axis decides: the camera's own zone gets 3, and dx = 1, dz = 2 gives 1. A
    // distance of 4 would give -1, which is why the caller skips such zones first.
    const std::int32_t far = std::max(dx, dz);
    return 3 - far;
}
}

void SceneFrame::add(GameObject* object)
{
    const Vector3& position = object->getPosition();
    entries.push_back({object->getCameraDistance(), position.x, position.z, object});
}

void SceneFrame::order()
{
    // unique only drops equal neighbours, so the sort must come first to bring entries with the
    // same keys together.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.sameKeys(b); }),
                  entries.end());
}

std::int32_t Scene::zoneIndex(std::int32_t x, std::int32_t z) const
{
    const std::int32_t n = m_nZoneHalfCount;
    if (x < -n || x >= n || z < -n || z >= n)
        return -1;
    // Shifts both coordinates to start at 0 and lays the zones out row by row along x. With n = 4
    // the valid range is -4 to 3: (-4, -4) gives 0, (0, 0) gives 36 and (3, 3) gives 63. The array
    // m_zones has to follow this order.
    return (x + n) + 2 * n * (z + n);
}

std::int32_t Scene::getDistanceLevel(const Vector3& centre, float extent, float viewDistance) const
{
    const Camera* camera = Camera::getActiveCamera();
    const Vector3 eye = camera != nullptr ? camera->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
    // Measures to the near side of the object, so d is negative when the eye is within its extent.
    // For example, a centre 50 away with extent 10 and view distance 100 gives d = 40, which is
    // level 1.
    const float d = eye.distance(centre) - extent;
    const float v = viewDistance == 0.0f ? m_fDefaultViewDistance : viewDistance;
    // Written as a negation so that a NaN distance also lands in level 4, together with everything
    // at or beyond the view distance.
    if (!(d < v))
        return 4;
    if (d < 0.25f * v)
        return 0;
    if (d < 0.5f * v)
        return 1;
    if (d < 0.75f * v)
        return 2;
    return 3;
}

void Scene::clearGameObjecToZoom(GameObject* object)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::clearGameObjecToZoom");
    // The zones are found by the object's name, so the name must still be the one it had when
    // reAttachZoom recorded them. A rename in between would leave the object in its old zones.
    const auto [first, last] = m_zonesByName.equal_range(object->getName());
    for (auto it = first; it != last; ++it)
        it->second->removeGameObject(object);
    m_zonesByName.erase(first, last);
}

void Scene::reAttachZoom(GameObject* object)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::reAttachZoom");
    // Old memberships go first, even if there is no grid to enter afterwards; in that case the
    // object ends up in no zone.
    clearGameObjecToZoom(object);
    if (m_zones.empty() || !(m_fZoneSize > 0.0f))
        return;
    const Box& box = object->getWorldBox();
    const float lo = -float(m_nZoneHalfCount) * m_fZoneSize;
    // The upper limit is the start of the last zone, not the grid's far edge, which would already
    // index one zone too far. With n = 4 and size 64 the limits are -256 and 192, so a box
    // reaching 500 ends in zone 3. A box wholly outside is kept in the edge zones.
    const float hi = float(m_nZoneHalfCount - 1) * m_fZoneSize;
    // NaN clamps to the low edge.
    const auto clampIn = [&](float value) { return value >= lo ? std::min(value, hi) : lo; };
    const std::int32_t x0 = zoneOf(clampIn(box.vMin.x), m_fZoneSize);
    const std::int32_t z0 = zoneOf(clampIn(box.vMin.z), m_fZoneSize);
    const std::int32_t x1 = zoneOf(clampIn(box.vMax.x), m_fZoneSize);
    const std::int32_t z1 = zoneOf(clampIn(box.vMax.z), m_fZoneSize);
    for (std::int32_t z = z0; z <= z1; ++z)
        for (std::int32_t x = x0; x <= x1; ++x)
        {
            const std::int32_t index = zoneIndex(x, z);
            if (index < 0)
                continue;
            Zoom* zone = m_zones[std::size_t(index)];
            zone->addGameObject(object);
            // One record per zone entered: a box from -70 to 130 on x with size 64 covers zones -1
            // to 2. clearGameObjecToZoom depends on these records to undo the attachment.
            m_zonesByName.emplace(object->getName(), zone);
        }
}

void Scene::reAttachGameObject(GameObject* object)
{
    // Leaves the unzoned list first, so that collectUnzoned does not offer an object which its
    // zones offer as well.
    removeUnzonedGameObject(object);
    reAttachZoom(object);
}

bool Scene::isCulledByPVS(const GameObject* object) const
{
    // Each early exit answers "not culled": whenever the visibility set cannot decide about an
    // object, it stays drawable.
    if (!m_bPvsEnabled || !m_bPvsLoaded || object->getPvsType() == 0)
        return false;
    if (m_skipOccludeeNames.count(object->getResource()) != 0)
        return false;
    const Mesh* mesh = object->getMesh();
    if (mesh == nullptr)
        return false;
    const Vector3 size = mesh->getBox().getSize();
    const Vector3& scale = object->getScale();
    // The scaled size counts: a side of 2 at scale 0.15 is 0.3 and exempts the object. The negated
    // form also exempts NaN sizes and negative scales.
    if (!(size.x * scale.x >= PvsMinimumThickness && size.y * scale.y >= PvsMinimumThickness &&
          size.z * scale.z >= PvsMinimumThickness))
        return false;
    return m_visiblePvsIds.count(object->getPvsId()) == 0;
}

std::vector<std::int32_t> Scene::BuildZoomIdxsUnprepare() const
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::BuildZoomIdxsUnprepare");
    std::vector<std::int32_t> indices;
    const std::int32_t r = m_nZoneViewRadius;
    for (std::int32_t i = -r; i <= r; ++i)
        for (std::int32_t j = -r; j <= r; ++j)
        {
            const std::int32_t index = zoneIndex(m_lastCameraZone[0] + i, m_lastCameraZone[1] + j);
            if (index >= 0)
                indices.push_back(index);
        }
    return indices;
}

void Scene::checkObjectUnprepare()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::checkObjectUnprepare");
    if (m_cameraZone[0] == m_lastCameraZone[0] && m_cameraZone[1] == m_lastCameraZone[1])
        return;
    // The zones of the previous window give no object to unprepare: prepared objects stay
    // prepared until the scene goes.
    BuildZoomIdxsUnprepare();
    m_lastCameraZone[0] = m_cameraZone[0];
    m_lastCameraZone[1] = m_cameraZone[1];
}

void Scene::collectUnzoned(SceneFrame& frame)
{
    for (GameObject* object : m_unzoned)
    {
        if (!object->isPrepared())
            continue;
        if (StaticMeshObject_Normal* mesh = StaticMeshObject_Normal::ofScreenRatioKind(object))
        {
            const float d2 = mesh->updateScreenRatio(frame.eyePosition);
            mesh->setInCameraZone(false);
            if (mesh->hasLowLOD())
            {
                const float r = mesh->getBoundingRadius();
                // Both sides are squared, which saves a root. With r = 10 the limit is 25600 +
                // 22500 = 48100, a distance of about 219; with r = 0 it is 150.
                mesh->useLowLOD(d2 > 256.0f * r * r + 22500.0f);
            }
        }
        frame.add(object);
    }
}

void Scene::drawFrame(SceneFrame& frame, std::int32_t frameTime)
{
    ZEPH_PROFILE_NAMED("updateRenderQueue_RenderGameObject");
    RenderInfo::resetRenderCount(StaticSceneCounter);
    const std::int64_t allowance = RenderInfo::getAllowCount(StaticSceneCounter);
    std::int64_t rendered = 0;
    for (const SceneFrame::Entry& entry : frame.entries)
    {
        // Tested before drawing, so the object that crosses the allowance is still drawn. With an
        // allowance of 1000 and objects of 600, 500 and 200 triangles, the first two are drawn and
        // the third is neither updated nor rendered.
        if (rendered > allowance)
            continue;
        entry.object->update(frameTime);
        if (entry.object->render())
            rendered += entry.object->getTriangleCount();
    }
    RenderInfo::addRenderCount(StaticSceneCounter, int(std::min<std::int64_t>(rendered, INT32_MAX)));
}

void Scene::updateRenderQueue(bool collect, std::int32_t flags)
{
    (void)collect;
    ZEPH_PROFILE_NAMED("updateRenderQueue");
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::updateRenderQueue");
    const Root* root = Root::Instance();
    const std::int32_t frameTime = root != nullptr ? std::int32_t(root->getFrameStatistics().getLastFrameTime()) : 0;

    // The flags are reset while the list still names the objects. The pointers are dereferenced
    // here, so an object destroyed since the last frame must have been taken out of m_collected.
    for (GameObject* object : m_collected)
        object->setCollected(false);
    m_collected.clear();
    SceneFrame frame;
    frame.collected = &m_collected;
    if (const Camera* main = sceneMainCamera())
    {
        frame.mainFrustum = frustumOf(*main);
        frame.eyePosition = main->getPosition();
    }
    const Camera* depth = sceneDepthMapCamera();
    if (depth != nullptr && realTimeShadowOn())
    {
        frame.hasDepthFrustum = true;
        frame.depthFrustum = frustumOf(*depth);
    }
    if (const SceneManager* manager = SceneManager::Instance())
    {
        // With a scene manager, its eye position replaces the main camera's. The zone window
        // further down uses the active camera instead, so the two positions can differ.
        const float* eye = const_cast<SceneManager*>(manager)->fog().eyeWorldPosition;
        frame.eyePosition = Vector3(eye[0], eye[1], eye[2]);
    }
    const Camera* current = Camera::getActiveCamera();
    frame.cameraPosition = current != nullptr ? current->getPosition() : Vector3(0.0f, 0.0f, 0.0f);

    if (m_bPvsEnabled && m_bPvsLoaded && m_pPvsResult != nullptr)
    {
        const Camera* main = sceneMainCamera();
        const Vector3 at = main != nullptr ? main->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
        // Runs before any zone collects, because isCulledByPVS reads the id set rebuilt from this
        // result.
        pvsQuery(m_pPvs.get(), at.x, at.y - m_fHeightOffset, at.z, m_pPvsResult.get());
        m_visiblePvsIds.clear();
        const std::uint32_t count = std::min<std::uint32_t>(m_pPvsResult[0], PvsDatabase::ResultCapacity);
        for (std::uint32_t i = 0; i < count; ++i)
            m_visiblePvsIds.insert(std::int32_t(m_pPvsResult[1 + i]));
    }

    if (m_fZoneSize > 0.0f)
    {
        m_cameraZone[0] = zoneOf(frame.cameraPosition.x, m_fZoneSize);
        m_cameraZone[1] = zoneOf(frame.cameraPosition.z, m_fZoneSize);
    }
    std::vector<std::int32_t>& indices = zoneIndexList();
    indices.clear();
    const std::int32_t r = m_nZoneViewRadius;
    for (std::int32_t i = -r; i <= r; ++i)
        for (std::int32_t j = -r; j <= r; ++j)
        {
            // The sum is an int and is narrowed back to 16 bits: 32767 + 1 wraps to -32768, which
            // zoneIndex refuses unless the grid is that large.
            const std::int32_t index = zoneIndex(std::int16_t(m_cameraZone[0] + i), std::int16_t(m_cameraZone[1] + j));
            if (index >= 0)
                indices.push_back(index);
        }
    // This is -1 when the camera is off the grid, and then no zone is treated as the camera's.
    const std::int32_t cameraIndex = zoneIndex(m_cameraZone[0], m_cameraZone[1]);
    for (const std::int32_t index : indices)
    {
        Zoom* zone = m_zones[std::size_t(index)];
        {
            ZEPH_PROFILE_NAMED("updateRenderQueue_collectGameObject");
            zone->collectGameObject(frame, m_nKindMask, index == cameraIndex);
        }
        ZEPH_PROFILE_NAMED("updateRenderQueue_RenderGrass");
        const std::int32_t dx = std::abs(m_cameraZone[0] - zone->getX());
        const std::int32_t dz = std::abs(m_cameraZone[1] - zone->getZ());
        GrassBatch* grass = zone->getGrass();
        if (dx >= 4 || dz >= 4)
        {
            // Zones without grass advance the counter too. With a view radius of 4, a full window
            // has 81 zones, 32 of them this far out, so the interval is reached in the fourth
            // frame.
            if (++grassReleaseCounter() >= GrassReleaseInterval)
            {
                grassReleaseCounter() = 0;
                if (grass != nullptr)
                    grass->releaseBuffers();
            }
            continue;
        }
        if (grass != nullptr)
            grass->setLOD(grassLevel(dx, dz));
        zone->renderGrass(flags);
    }

    if (m_nUnprepareCheck == 0)
        checkObjectUnprepare();
    collectUnzoned(frame);
    // Must follow the last add, since add only appends.
    frame.order();
    drawFrame(frame, frameTime);
    renderMergedEntities();
    if (m_bTerrainRendering && m_pTerrain != nullptr && m_pTerrainRenderSet != nullptr && current != nullptr)
        m_pTerrainRenderSet->queueForRender(*m_pTerrain, *current);
    m_pSceneImages->render();
}

void Scene::beginRender()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::beginRender");
    // The terrain render set may be absent, but m_pSceneImages must exist here and in
    // updateRenderQueue.
    if (m_pTerrainRenderSet != nullptr)
        m_pTerrainRenderSet->releaseMergedRenderables();
    resetMergedEntities();
    m_pSceneImages->clear();
}
}
