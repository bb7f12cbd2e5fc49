/*
 * Draws a constraint's pivot as a sphere and keeps a box collider for it while its debug graph is
 * shown. Showing the pivot registers it with the current scene and, once a part id is set, adds
 * the collider to that scene's physics world. Changes of position or part pass through setPosition
 * and setPartID, which put the collider back at the drawn position. The world used for the
 * collider is remembered, so removal works on that one even if another scene has become current.
 */
#include "client/part/physical/ConstraintPivotClient.h"

#include "client/part/CSGShapeClient.h"
#include "client/part/physical/PhysicalTwin.h"
#include "client/scene/SceneClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr const char* LuaName = "ConstraintPivotClient";

template <typename Method>
LUA_REGISTER::AutoRunner::Entry method(const char* name, Method pointer)
{
    return ClientTwin::methodEntry<ConstraintPivotClient>(LuaName, name, pointer);
}

// The world's own mask for group 1: the collision matrix's row of its only bit.
int groupOneMask() { return static_cast<int>(ZEPH::WorldConfig::get().collisionMatrix[0]); }
}

QUADRON_DEFINE_INSTANCE_TYPE(ConstraintPivotClient, ConstraintPivot, "ConstraintPivotClient")

void ConstraintPivotClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // Scripts reach the checked setPosition under "setPos", and setVisible under
    // "setDebugGraphShow".
    ClientTwin::registerTwin<ConstraintPivotClient, ConstraintPivot>(
        &ConstraintPivot::registerLuaClass, LuaName, "ConstraintPivot", true,
        {
            method("setPos", &ConstraintPivotClient::setPosition),
            method("setDebugGraphShow", &ConstraintPivotClient::setVisible),
            method("setColor", &ConstraintPivotClient::setColor),
        });
}

ConstraintPivotClient::~ConstraintPivotClient()
{
    m_pSphere.reset();
    RenderBase::removeFromScene();
    // The world holds a plain pointer to the collider, so it must be taken out before the pivot's
    // members are destroyed.
    destroyCollider();
}

ZEPH::Vector3 ConstraintPivotClient::getRenderWorldPosition(float /*partialTick*/)
{
    // Only a drawn part smooths: any other instance leaves the pivot at its stored position.
    Instance* instance = getPartID() != 0 ? Instance::getByInstanceId(getPartID()) : nullptr;
    auto* shape = dynamic_cast<CSGShapeClient*>(instance);
    auto* node = dynamic_cast<MovableNode*>(instance);
    if (shape == nullptr || node == nullptr)
        return m_storedWorldPos;
    // The shape reads the frame's partial tick itself. Only the rotation is kept, so the part's
    // scale never stretches the anchor.
    const ZEPH::Transform drawn = shape->getInterpolatedTransform(node->getWorldTransform());
    // For a part at (10, 0, 0), unrotated and scaled by 2, a local position of (1, 0, 0) is drawn
    // at (11, 0, 0), not at (12, 0, 0).
    const ZEPH::Matrix3 rotation(drawn.basis.getRotationQuaternion());
    return rotation * getPosition() + drawn.origin;
}

ZEPH::Box ConstraintPivotClient::getWorldBox()
{
    ZEPH::Vector3 centre = m_storedWorldPos;
    if (getPartID() != 0)
    {
        // An id that finds no part gives an empty box, not one at the stored position. The centre
        // comes from the part itself, without the smoothing used for drawing.
        BasePart* part = PhysicalTwin::partById(getPartID());
        if (part == nullptr)
            return ZEPH::Box();
        centre = part->toWorldPosition(getPosition(), false);
    }
    const ZEPH::Vector3 half(BoxHalfSize, BoxHalfSize, BoxHalfSize);
    return ZEPH::Box(centre - half, centre + half);
}

void ConstraintPivotClient::render(float /*partialTick*/)
{
    if (!m_pSphere)
    {
        m_pSphere.reset(PhysicalTwin::createPrimitive(ZEPH::PrimitiveRenderable::Sphere, m_color.r, m_color.g,
                                                      m_color.b));
        // The next render tries again after a failed creation.
        if (!m_pSphere)
            return;
        m_pSphere->scale = SphereScale;
    }
    PhysicalTwin::drawPrimitive(m_pSphere.get(), getRenderWorldPosition(1.0f), PhysicalTwin::UnitZ);
}

void ConstraintPivotClient::setColor(const ZEPH::Color& color)
{
    m_color = color;
    // Before the first render there is no sphere to recolour; the stored colour is then used when
    // it is made.
    if (m_pSphere)
        m_pSphere->objectColor = ZEPH::Vector3(color.r, color.g, color.b);
}

void ConstraintPivotClient::setVisible(bool show)
{
    // Registration changes only when the flag flips. The collider steps further down run on every
    // call, which setPartID relies on when it shows an already shown pivot again.
    if (show != m_bDebugGraphShow)
    {
        if (show)
            RenderBase::setScene(PhysicalTwin::currentScene());
        else
            RenderBase::removeFromScene();
    }
    m_bDebugGraphShow = show;
    // A pivot shown before its part id is set gets no collider yet; setPartID comes back here to
    // make it. createCollider places the new collider itself, hence the early return.
    if (show && getPartID() != 0 && !m_pCollider)
    {
        createCollider();
        return;
    }
    if (!show)
        destroyCollider();
    else
        placeCollider();
}

void ConstraintPivotClient::createCollider()
{
    // The scene the pivot is drawn in, the current one when it was shown: its world is the one
    // the collider leaves, and the scene says when it goes.
    SceneClient* scene = getRenderScene();
    PhysicsWorld* world = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    // Without a scene or a physics world the pivot stays collider-free, and a later call that
    // shows it tries again.
    if (world == nullptr)
        return;
    const btVector3 half(ColliderHalfSize, ColliderHalfSize, ColliderHalfSize);
    m_pCollider = std::make_unique<InstanceCollider>(this, std::make_shared<btBoxShape>(half));
    // Adds to the flags the collider already has instead of replacing them.
    m_pCollider->setCollisionFlags(m_pCollider->getCollisionFlags() | ColliderFlags);
    m_pCollider->setCustomDebugColor(btVector3(0.0f, 0.0f, 0.0f));
    world->addObject(m_pCollider.get(), ColliderGroup, groupOneMask());
    // Set before placeCollider, which refreshes the broadphase box only when it knows the world.
    m_pColliderWorld = world;
    placeCollider();
}

void ConstraintPivotClient::destroyCollider()
{
    // Makes repeated calls harmless, as when the scene goes first and the destructor follows.
    if (!m_pCollider)
        return;
    if (m_pColliderWorld != nullptr)
    {
        // The world may be walking its objects: it holds the collider until the walk ends.
        std::shared_ptr<InstanceCollider> held(m_pCollider.release());
        m_pColliderWorld->removeObject(held.get(), held);
    }
    // Frees a collider that has no world; after the branch above the pointer is already null.
    m_pCollider.reset();
    m_pColliderWorld = nullptr;
}

void ConstraintPivotClient::placeCollider()
{
    if (!m_pCollider)
        return;
    const ZEPH::Vector3 origin = getRenderWorldPosition(1.0f);
    btTransform transform;
    // The identity rotation keeps the box aligned to the world axes however the part is turned.
    transform.setIdentity();
    transform.setOrigin(btVector3(origin.x, origin.y, origin.z));
    m_pCollider->setWorldTransform(transform);
    // Setting the transform does not itself move the broadphase box, and queries would go on
    // finding the collider at its old place until that box was updated.
    if (m_pColliderWorld != nullptr)
        m_pColliderWorld->updateSingleAabb(m_pCollider.get());
}

void ConstraintPivotClient::setPosition(const ZEPH::Vector3& position)
{
    // A script's non-table is the invalid vector: a pivot, and its collider in the broadphase,
    // never go to the largest float or past it.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    // One bad component refuses the whole vector: (1, NaN, 2) changes nothing and leaves the
    // collider where it was.
    if (!finite || position.x == ZEPH::Vector3::INVALID.x || position.y == ZEPH::Vector3::INVALID.y ||
        position.z == ZEPH::Vector3::INVALID.z)
    {
        ZEPH_LOG_ERROR("ConstraintPivotClient::setPosition: (%g, %g, %g) is no position; the pivot stays",
                       position.x, position.y, position.z);
        return;
    }
    // The position is stored first, because placeCollider works out the drawn position from it.
    MovableNode::setPosition(position);
    placeCollider();
}

void ConstraintPivotClient::setWorldPos(const ZEPH::Vector3& world)
{
    // The stored point serves drawing and the world box while the pivot has no part. With a part,
    // the same point is also turned into the part's axes: for an unrotated, unscaled part at (10,
    // 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
    m_storedWorldPos = world;
    if (BasePart* part = PhysicalTwin::partById(getPartID()))
        setPosition(part->toLocalPosition(world, false));
}

void ConstraintPivotClient::setPartID(std::int64_t id)
{
    // The id must be stored before setVisible reads it; the call then creates the collider still
    // lacking or moves the existing one to the new part.
    ConstraintPivot::setPartID(id);
    if (m_bDebugGraphShow)
        setVisible(true);
}
}
