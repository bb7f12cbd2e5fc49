/*
 * Drives a shape's rebuild cycle and keeps its physics body, navigation obstacle and batching in
 * step. Notifications mark the brush dirty and request an update; updateShape() then rebuilds the
 * brush and either builds surfaces at once or puts in a box body and sends a request for the
 * build. finishShapeBuild() announces the new surfaces, which makes the notification handler build
 * the collider from them. The dirty, requested and rebuild flags carry the state between these
 * steps.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/thread/StreamThread.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/EditorAutoStaticBatch.h"
#include "logic/instance/Scene.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/AutoStaticBatch.h"
#include "logic/world/World.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace QUADRON
{
namespace
{
// Pi / 180: a rotation of 90 degrees becomes about 1.5708 radians.
constexpr float ShapeDegreesToRadians = 0.017453292f;

// The client builds surfaces on a worker while the engine's stream thread runs.
bool buildsSurfacesAsynchronously()
{
    const World* world = World::get();
    const ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    // False without a world or outside a client, in which case updateShape() builds inline.
    return world != nullptr && world->isClient() && stream != nullptr && stream->IsRunning();
}
}

void CSGShape::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::CSGShape::handleNotification");
    switch (code)
    {
    case 1:
        // Entering forces a new brush. The update runs before the body is added to the physics
        // world, so the body it sets up is the one that enters.
        m_bBrushDirty = true;
        if (isInScene())
        {
            m_bUpdateRequested = true;
            updateShape();
        }
        notification(EnteredSceneAndUpdated, false);
        addToPhysicsWorld();
        if (getPartNavMeshType() == 1)
            addToGroup("NavigationObj", false);
        else if (getPartNavMeshType() == 2)
        {
            addToGroup("NavigationActiveObj", false);
            updateNavigationObstacle(false);
        }
        break;
    case 2:
        notification(LeavingScene, false);
        removeFromPhysicsWorld();
        // Needs the shape to be still in its scene: updateNavigationObstacle() returns early
        // otherwise and the obstacle would stay.
        updateNavigationObstacle(true);
        break;
    case 3:
    case 5:
    case 23:
        updateNavigationObstacle(false);
        if (AutoStaticBatch* batch = editorAutoStaticBatch())
            batch->onShapeMoved();
        break;
    case 12:
        tellAutoBatchShapeChanged(*this);
        break;
    case 4:
        onSizeChanged();
        updateNavigationObstacle(false);
        break;
    case GeometryChanged:
        // Outside a scene just this mark is left, and the brush is rebuilt by a later update.
        m_bBrushDirty = true;
        if (isInScene())
        {
            m_bUpdateRequested = true;
            updateShape();
        }
        updateNavigationObstacle(false);
        break;
    case SurfacesRebuilt:
        // Sent by finishShapeBuild(), when the surfaces the collider is made from are ready.
        if (isInScene())
            buildCollider(true);
        break;
    default:
        break;
    }
}

// Does not mark the brush dirty. With a clean brush, updateShape() leaves the rebuild flag at its
// last value, so a request right after a build makes the surfaces again from the same brush.
void CSGShape::requestShapeUpdate()
{
    if (!isInScene())
        return;
    m_bUpdateRequested = true;
    updateShape();
}

void CSGShape::updateShape()
{
    // The request flag stays set here, so a later call with a parent still carries it out.
    if (getParent() == nullptr)
        return;
    // A custom brush is never replaced by this cycle, and its pending request is left standing.
    if (!m_bUpdateRequested || m_bCustomBrush)
        m_bRebuildSurfaces = false;
    else
    {
        if (m_bBrushDirty)
        {
            buildBrush(m_pBrush);
            m_bBrushDirty = false;
            m_bRebuildSurfaces = true;
            updateStatSize();
        }
        markAncestorsBoundsDirty();
        m_bUpdateRequested = false;
    }
    if (!m_bRebuildSurfaces || m_pBrush == nullptr)
        return;
    if (buildsSurfacesAsynchronously())
    {
        usePlaceholderBody();
        // Set before the request goes out: a listener that finished the build at once would clear
        // it, and setting it afterwards would leave it stuck on.
        m_bBuildInFlight = true;
        notification(SurfaceBuildRequested, false);
        return;
    }
    buildSurfaces();
    finishShapeBuild();
}

void CSGShape::detachConstraintsFromBody()
{
    // Out of the world the part is not ready: each constraint drops its Bullet side and waits
    // until the new body enters the world.
    for (ConstraintBase* constraint : getConstraints().getAllConstrainPtr())
    {
        if (!constraint->getRemoved())
            constraint->rebuildConstrain();
    }
}

// Gives the shape a box collider to stand in until its surfaces are built. Requires a brush, which
// updateShape() has checked.
void CSGShape::usePlaceholderBody()
{
    if (getBody() != nullptr)
    {
        // The order matters: Bullet constraints hold references to their bodies, so the body
        // leaves the world and its constraints let go before it is released.
        removeFromPhysicsWorld();
        detachConstraintsFromBody();
        setBody(nullptr);
    }
    std::shared_ptr<InstanceRigidBody> body = InstanceRigidBody::create(this, getMass(), nullptr);
    body->setCustomDebugColor(btVector3(0, 0, 1));
    setBody(std::move(body));
    const ZEPH::Box& bounds = m_pBrush->aabb;
    btVector3 half(0, 0, 0);
    if (bounds.isValid)
    {
        const ZEPH::Vector3 extent = bounds.getHalfSize();
        // Negative half sizes are raised to zero, so (2, -1, 3) becomes (2, 0, 3). Invalid bounds
        // leave a box of zero size.
        half = btVector3(std::max(extent.x, 0.0f), std::max(extent.y, 0.0f), std::max(extent.z, 0.0f));
    }
    std::shared_ptr<btCollisionShape> box = std::make_shared<btBoxShape>(half);
    setBodyShape(box);
    spliceInfo().shape = std::move(box);
    // Shape and transform are in place before the body enters the world.
    syncBodyTransform();
    addToPhysicsWorld();
}

void CSGShape::finishShapeBuild()
{
    // Goes first because its handler builds the collider; the transform is synchronised after
    // that.
    notification(SurfacesRebuilt, false);
    syncBodyTransform();
    m_bBuildInFlight = false;
    updateStatSize();
    // Every build of a shape that the batcher deferred hands it over again.
    if (AutoStaticBatch* batch = m_bBatchAfterBuild ? editorAutoStaticBatch() : nullptr)
        batch->addInstance(this);
}

void CSGShape::updateNavigationObstacle(bool remove)
{
    // Navigation types 0 and 1 have no obstacle; type 1 joins a group on entering the scene
    // instead.
    if (getPartNavMeshType() <= 1 || !isInScene())
        return;
    const Scene::NodeList managers = getScene()->getNodesInGroup(NavigationMgr::groupName());
    NavigationMgr* manager = managers.empty() ? nullptr : NavigationMgr::fromInstance(managers.front());
    if (manager == nullptr)
        return;
    if (remove)
    {
        manager->removeObstacle(m_nNavObstacleId);
        // Zero stands for no obstacle held, so a removed id is not used again.
        m_nNavObstacleId = 0;
        return;
    }
    const ZEPH::OrientedBox box = getWorldOBB();
    // Only the rotation's y component is passed on, in radians.
    manager->addObstacle(box.centre, box.halfExtents, getRotation().y * ShapeDegreesToRadians, m_nNavObstacleId);
}

NavigationShape::MeshList CSGShape::getNavigationMeshes()
{
    // The combined surface, last, holds every triangle once, as the collider reads them.
    if (m_surfaces.empty())
        return {};
    const SurfaceData& combined = m_surfaces.back();
    // Raw pointers into the combined surface are handed over, and buildSurfaces() clears that
    // storage, so the list must be used before the next build. Without indices the index pointer
    // is null.
    return {{combined.positions.data(), combined.positions.size(),
             combined.indices.empty() ? nullptr : combined.indices.data(), combined.indices.size()}};
}

NavigationShape::Placement CSGShape::getNavigationPlacement() { return {getScale(), getRotation(), getPosition()}; }

void CSGShape::reRegisterNavigationObstacle()
{
    // The old reference names nothing in the new mesh, or another shape's new obstacle.
    m_nNavObstacleId = 0;
    // Adds the obstacle afresh with id 0, without asking the manager to remove the old one.
    updateNavigationObstacle(false);
}

// An estimate from element counts, not capacities. A brush with 12 faces and 2 colours counts 152
// + 2208 + 8 = 2368 bytes.
std::uint64_t CSGShape::getMemoryUsage() const
{
    std::uint64_t bytes = 0;
    if (m_pBrush != nullptr)
        bytes += 152 + 184 * m_pBrush->faces.size() + 4 * m_pBrush->colors.size();
    for (const auto& [index, side] : m_sides)
        bytes += 4 + 12 * (side.positions.size() + side.normals.size()) + 8 * (side.uvs.size() + side.uv2s.size());
    for (const SurfaceData& surface : m_surfaces)
        bytes += 200 + 12 * (surface.positions.size() + surface.normals.size()) +
                 8 * (surface.uvs.size() + surface.uv2s.size()) + 4 * (surface.indices.size() + surface.values.size());
    return bytes;
}
}
