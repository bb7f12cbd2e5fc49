/*
 * Loads a mesh's convex pieces and moves them into one collider of a map. prepare fills m_collider
 * and addToMap consumes the shape in it, so prepare has to come first and a second addToMap finds
 * nothing to place. A missing piece file is a normal state: the mesh stays without a shape, and a
 * process-wide flag keeps the warning from repeating.
 */
#include "logic/world/StaticMeshConvex.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/PathUtil.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ShapeManagingCollider.h"
#include "logic/world/MapInstance.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <atomic>
#include <memory>

namespace QUADRON
{
namespace
{
std::atomic<bool> g_missingFileReported{false};
}

StaticMeshConvex::StaticMeshConvex(const ZEPH::String& name) : m_strName(name)
{
    m_box.setEmpty();
}

ZEPH::String StaticMeshConvex::convexFileName(const ZEPH::String& meshName)
{
    return ZEPH::PathUtil::ReplaceExtension(meshName, ConvexFileExtension);
}

void StaticMeshConvex::prepare()
{
    const ZEPH::String file = convexFileName(m_strName);
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files != nullptr && files->isResourceExist(file, true))
    {
        m_collider = ColliderConfig::LoadConvexPieces(file, ZEPH::Vector3(0.0f, 0.0f, 0.0f), ZEPH::Quaternion::IDENTITY);
        return;
    }
    // exchange sets the flag and returns its old value in one step, so of several threads arriving
    // together only one logs.
    if (!g_missingFileReported.exchange(true))
        ZEPH_LOG_WARNING("not found collision file: xxxxxx.convex.editor");
}

bool StaticMeshConvex::isMissingFileReported() { return g_missingFileReported.load(); }

void StaticMeshConvex::setMissingFileReported(bool reported) { g_missingFileReported.store(reported); }

void StaticMeshConvex::addToMap(MapInstance* map, const ZEPH::Vector3& position, const ZEPH::Vector3& scale,
                                const ZEPH::Quaternion& rotation)
{
    if (map == nullptr || !m_collider.hasShape())
        return;
    auto collider = makeAlignedShared<ShapeManagingCollider>();
    collider->setCustomDebugColor(btVector3(0, 0, 1));
    const btTransform placement(toBullet(rotation), toBullet(position));
    m_collider.transform = std::make_unique<btTransform>(placement);
    // The scale goes into the shape itself, because placement carries only rotation and position.
    m_collider.shape->setLocalScaling(toBullet(scale));
    collider->setWorldTransform(placement);
    collider->setSharedShape(std::move(m_collider.shape));
    // Gives up this object's hold on the shape even if the call above only copied it, so later
    // calls return at the hasShape check.
    m_collider.shape.reset();
    m_nColliderId = static_cast<std::int32_t>(map->addCollisionObject(std::move(collider)));
}
}
