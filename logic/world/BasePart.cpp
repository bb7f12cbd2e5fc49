/*
 * Keeps a part in step with its scene, its Bullet body and the parts welded to it, from
 * construction to destruction. Notifications drive much of this: handleNotification turns a code
 * into work such as recomputing the mass, syncing the body or reporting to the scene. The physical
 * setters store a value and hand it on to the body or the mass, so that the member and the
 * simulation agree. Touches gather in one set through addTouchingNode, and raiseTouchEvents
 * compares it with the set of the previous pass to signal ends and begins. Leaving the world has a
 * fixed order: constraints down, body out, constraints filed again.
 */
#include "logic/world/BasePart.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Signal.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/JointCompoundShape.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/world/BasePartScriptClass.h"
#include "logic/world/World.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
// The listed node when it is still a live instance; it is read only after this answers.
Instance* liveTouchingNode(Instance* node, std::int64_t runtimeId)
{
    // An unknown id gives null, which cannot equal a listed node because addTouchingNode refuses
    // null, so getRemoved is called only on a real instance.
    Instance* found = Instance::getByRuntimeId(runtimeId);
    return found == node && !found->getRemoved() ? found : nullptr;
}

void wake(btCollisionObject* collider)
{
    // The argument true forces activation even for static and kinematic objects, which Bullet
    // otherwise leaves as they are.
    if (collider != nullptr)
        collider->activate(true);
}
}

BasePart::BasePart()
{
    // A new part is its own join root and a member of its own merge children. Code that walks the
    // children has to expect the part itself among them, as the destructor does.
    m_spliceInfo.joinParent = this;
    m_spliceInfo.self = this;
    m_mergeChildParts.insert(this);
    connect(Signals::delay_remove, [this](const ZEPH::String&, const Variant* const*, std::int32_t) {
        // The constraints go while the part is still whole, and only then the part itself.
        destroyAllConstraint();
        destroy();
    });
    const World* world = World::get();
    // Replaces the member's initial UnknownOwner on a client, where a new part starts with no
    // owner. With no world yet the part counts as not being on a client.
    m_nNetworkOwner = world != nullptr && world->isClient() ? NoOwner : UnknownOwner;
}

BasePart::~BasePart()
{
    for (BasePart* child : m_mergeChildParts)
    {
        // The part's own entry from the constructor is normal; any other child still hanging here
        // is reported and made its own root.
        if (child == this)
            continue;
        ZEPH_LOG_ERROR("error !!!!!!!!!!!!!!! ~BasePart mergeChildParts");
        // It must not keep naming a deleted part.
        child->m_spliceInfo.joinParent = child;
    }
    // A part deleted without leaving its scene must not stay in the scene's touch set.
    leaveSceneTouches();
    // Nothing may keep naming it: neither the welded parts nor the compound of its old root.
    for (BasePart* linked : m_spliceInfo.links)
        std::erase(linked->m_spliceInfo.links, this);
    // The root is found through the join parents, so this has to run while joinParent still names
    // the old parent. The shape then leaves the root's compound before the members that hold it
    // are destroyed.
    BasePart* root = findJoinRoot();
    if (root != this)
    {
        if (JointCompoundShape* compound = JointCompoundShape::ofObject(root->getCollider()))
            compound->removeChildShape(m_spliceInfo.shape.get());
    }
    // A root names itself as parent and has no foreign set to leave. For a welded part, the
    // parent's set would otherwise keep a pointer to freed memory.
    if (m_spliceInfo.joinParent != nullptr && m_spliceInfo.joinParent != this)
        m_spliceInfo.joinParent->m_mergeChildParts.erase(this);
}

void BasePart::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    MovableNode::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void BasePart::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::BasePart::handleNotification");
    Scene* scene = getScene();
    switch (code)
    {
    case 2:
    {
        leaveSceneTouches();
        // The constraints come down first: undoing a merged weld gives the part a body of its
        // own in the world, which has to leave with it.
        const std::vector<std::int64_t> constraints = takeDownSceneConstraints();
        // Whatever the kind, its body leaves with it: a part destroyed while in the world is
        // freed with the body, which must not be left in the world.
        removeFromPhysicsWorld();
        // Filed only now, with the body out: they wait for the part's body to come back.
        fileConstraintsPending(constraints);
        break;
    }
    case 3:
    case 23:
        // A body outside the world is left alone here; there is nothing simulated to bring into
        // line.
        if (m_pBody != nullptr && m_bInPhysicsWorld)
            syncBodyTransform();
        break;
    case 4:
        // Density stays and mass follows the volume; massFromVolume does nothing when the result
        // is unchanged.
        massFromVolume();
        break;
    case 5:
    {
        // One axis is enough and the limit itself is still allowed: x = 10000 stays, x = -10000.5
        // goes. The part is not destroyed here; the deferred signal reaches the handler connected
        // in the constructor.
        const ZEPH::Vector3& position = getPosition();
        if (std::fabs(position.x) > RemovalDistance || std::fabs(position.y) > RemovalDistance ||
            std::fabs(position.z) > RemovalDistance)
            emitSignalDeferred(Signals::delay_remove);
        break;
    }
    case 10:
    case 24:
        if (scene != nullptr && isInScene())
            scene->onPartTransformChanged(this);
        break;
    case 11:
        if (m_bJoinRootStatic)
        {
            // Only a parent that is itself an unanchored part takes this one out of the static
            // roots. Under an anchored part, or a parent that is no part at all, the shape stays
            // where it is.
            BasePart* parent = fromInstance(getParent());
            if (parent != nullptr && !parent->getUseAnchor())
                leaveStaticRoots();
        }
        break;
    case 12:
        // The automatic static batching follows part changes once it exists.
        wake(getCollider());
        break;
    case 19:
        if (scene != nullptr && isInScene())
            scene->onPartReady(this);
        break;
    case 20:
        destroyAllConstraint();
        break;
    default:
        break;
    }
}

std::vector<std::int64_t> BasePart::takeDownSceneConstraints()
{
    // A constraint below this part has left the scene before it, and out of this set with it;
    // what is left joins a part still in the scene, which must not stay held by this one.
    std::vector<std::int64_t> takenDown;
    for (ConstraintBase* constraint : m_constraints.getAllConstrainPtr())
    {
        if (constraint->getRemoved() || constraint->getScene() == nullptr)
            continue;
        takenDown.push_back(constraint->getRuntimeID());
        constraint->takeDown();
    }
    return takenDown;
}

void BasePart::fileConstraintsPending(const std::vector<std::int64_t>& runtimeIds)
{
    // Looked up again: taking a weld down rebuilds the welds around it.
    for (std::int64_t runtimeId : runtimeIds)
    {
        // dynamic_cast of null gives null, so the one test below covers both an id that no longer
        // exists and an instance that is no constraint.
        auto* constraint = dynamic_cast<ConstraintBase*>(Instance::getByRuntimeId(runtimeId));
        if (constraint != nullptr && !constraint->getRemoved() && constraint->getScene() != nullptr)
            constraint->tryAddConstrain();
    }
}

// The names passed in are the ones bound in registerClass; the two have to be changed together.
void BasePart::reportProperty(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}

void BasePart::setLineVelocity(const ZEPH::Vector3& velocity)
{
    // A refused vector changes nothing: neither the member, nor the body, nor the reported
    // property.
    if (!acceptsPhysicsVector(velocity, "BasePart lineVelocity"))
        return;
    m_lineVelocity = velocity;
    // The member is set even without a body. For a part welded to others the constraint body can
    // be the one they share, so the velocity then applies to the whole assembly.
    if (btRigidBody* body = getConstraintBody())
    {
        // Setting a velocity does not wake a sleeping Bullet body, so it is activated first.
        body->activate(true);
        body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    }
    reportProperty("lineVelocity");
}

void BasePart::setAngleVelocity(const ZEPH::Vector3& degreesPerSecond)
{
    if (!acceptsPhysicsVector(degreesPerSecond, "BasePart angleVelocity"))
        return;
    m_angleVelocity = degreesPerSecond;
    if (btRigidBody* body = getConstraintBody())
    {
        body->activate(true);
        // The member and the property stay in degrees, and only Bullet gets radians: 180 degrees
        // per second arrives as about 3.1416.
        body->setAngularVelocity(btVector3(degreesPerSecond.x, degreesPerSecond.y, degreesPerSecond.z) *
                                 DegreesToRadians);
    }
    reportProperty("angleVelocity");
}

void BasePart::setCameraCollideEnable(bool enable)
{
    // An unchanged value is not reported again, unlike in setStaticObject, which reports on each
    // call.
    if (enable == m_bCameraCollideEnable)
        return;
    m_bCameraCollideEnable = enable;
    reportProperty("cameraCollideEnable");
}

void BasePart::setStaticObject(bool staticObject)
{
    m_bStaticObject = staticObject;
    reportProperty("staticObject");
}

std::int64_t BasePart::getTemplateInstanceId() const
{
    // While the id is -1 the answer follows the instance id. The setter refuses zero and negative
    // ids, so once an id is set, -1 cannot be restored through it.
    return m_nTemplateInstanceId == -1 ? getInstanceID() : m_nTemplateInstanceId;
}

void BasePart::setTemplateInstanceId(std::int64_t id)
{
    if (id <= 0)
        return;
    m_nTemplateInstanceId = id;
    reportProperty("templateInstanceId");
}

void BasePart::massFromVolume()
{
    // With the base volume of 0.01 and a density of 0.5 the mass becomes 0.005. The exact
    // comparison below spares the body an update when nothing changed.
    const float mass = getVolume() * m_fDensity;
    if (mass == m_fMass)
        return;
    m_fMass = mass;
    updateMass(mass);
}

void BasePart::setDensity(float density)
{
    if (!acceptsPhysicsAmount(density, "BasePart density"))
        return;
    // Stored first, because massFromVolume reads it. The property is reported even when the mass
    // comes out the same.
    m_fDensity = density;
    massFromVolume();
    reportProperty("density");
}

void BasePart::setMass(float mass)
{
    if (!acceptsPhysicsAmount(mass, "BasePart:setMass"))
        return;
    // The density is derived so that a later massFromVolume gives this mass again: mass 2 at
    // volume 0.01 makes density 200. It is set before the early return, since an equal mass can
    // still go with a density that does not match the volume.
    m_fDensity = mass / getVolume();
    if (mass == m_fMass)
        return;
    m_fMass = mass;
    updateMass(mass);
}

void BasePart::leaveSceneTouches()
{
    if (Scene* scene = getScene())
        scene->removeTouchPart(this);
    // With both sets empty, a later raiseTouchEvents finds nothing to end, so the nodes touched
    // until now get no end signal from this part.
    m_previousTouches.clear();
    m_currentTouches.clear();
}

void BasePart::addTouchingNode(Instance* other)
{
    if (!m_bCheckTouchEvent || other == nullptr)
        return;
    // emplace answers false for an id already listed, so repeated contacts with one node before
    // the next pass count once and do not reach the scene again.
    if (!m_currentTouches.emplace(other->getRuntimeID(), other).second)
        return;
    if (Scene* scene = getScene(); scene != nullptr && isInScene())
        scene->addTouchPart(this);
}

void BasePart::raiseTouchEvents()
{
    // Handlers may record touches or destroy nodes: walk copies, look every node up again.
    const TouchSet previous = m_previousTouches;
    // Ends come before begins. With previous {7, 9} and current {9, 12}, node 7 gets an end, 9
    // gets nothing and 12 gets a begin. A node that is no longer live gets no signal.
    for (const auto& [runtimeId, node] : previous)
    {
        Instance* live = liveTouchingNode(node, runtimeId);
        if (live == nullptr || m_currentTouches.count(runtimeId) != 0)
            continue;
        emitSignal(fromInstance(live) != nullptr ? Signals::part_touch_part_end : Signals::part_touch_entity_end,
                   Variant(live));
    }
    // Copied only after the end signals, so a touch recorded by one of their handlers is still
    // seen in this pass.
    const TouchSet current = m_currentTouches;
    for (const auto& [runtimeId, node] : current)
    {
        if (m_previousTouches.count(runtimeId) != 0)
            continue;
        if (Instance* live = liveTouchingNode(node, runtimeId))
            emitSignal(fromInstance(live) != nullptr ? Signals::part_touch_part_begin
                                                     : Signals::part_touch_entity_begin,
                       Variant(live));
    }
    // Handlers may have removed nodes meanwhile. Dropping those here means the set kept for the
    // next pass starts with live nodes only.
    for (auto it = m_currentTouches.begin(); it != m_currentTouches.end();)
        it = liveTouchingNode(it->second, it->first) == nullptr ? m_currentTouches.erase(it) : std::next(it);
    m_previousTouches = std::move(m_currentTouches);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly before
    // new touches are collected.
    m_currentTouches.clear();
}

void BasePart::registerClass()
{
    // Abstract: only the part kinds are created by name.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<BasePart, MovableNode>("BasePart", false, &openBasePartScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    const ZEPH::Vector3 zero(0.0f, 0.0f, 0.0f);
    bindProperty<BasePart>(className, "lineVelocity", &BasePart::setLineVelocity, &BasePart::getLineVelocity,
                           std::any(zero));
    bindProperty<BasePart>(className, "angleVelocity", &BasePart::setAngleVelocity, &BasePart::getAngleVelocity,
                           std::any(zero));
    bindProperty<BasePart>(className, "networkOwner", &BasePart::setNetworkOwner, &BasePart::getNetworkOwner,
                           std::any(UnknownOwner));
    bindProperty<BasePart>(className, "restitution", &BasePart::setRestitution, &BasePart::getRestitution,
                           std::any(0.0f));
    bindProperty<BasePart>(className, "friction", &BasePart::setFriction, &BasePart::getFriction, std::any(0.5f));
    bindProperty<BasePart>(className, "density", &BasePart::setDensity, &BasePart::getDensity, std::any(0.5f));
    bindProperty<BasePart>(className, "useAnchor", &BasePart::setUseAnchor, &BasePart::getUseAnchor, std::any(false));
    bindProperty<BasePart>(className, "partNavMeshType", &BasePart::setPartNavMeshType, &BasePart::getPartNavMeshType,
                           std::any(std::int32_t(0)));
    bindProperty<BasePart>(className, "individual", &BasePart::setIndividual, &BasePart::getIndividual,
                           std::any(false));
    bindProperty<BasePart>(className, "useGravity", &BasePart::setUseGravity, &BasePart::getUseGravity,
                           std::any(true));
    bindProperty<BasePart>(className, "useCollide", &BasePart::setUseCollide, &BasePart::getUseCollide,
                           std::any(true));
    bindProperty<BasePart>(className, "cameraCollideEnable", &BasePart::setCameraCollideEnable,
                           &BasePart::getCameraCollideEnable, std::any(true));
    bindProperty<BasePart>(className, "staticObject", &BasePart::setStaticObject, &BasePart::getStaticObject,
                           std::any(false));
    bindProperty<BasePart>(className, "templateInstanceId", &BasePart::setTemplateInstanceId,
                           &BasePart::getTemplateInstanceId, std::any(std::int64_t(-1)));
    // std::any keeps the exact type it is given, so the written-out integer types make each
    // default match what its getter returns.
    bindProperty<BasePart>(className, "collisionGroup", &BasePart::setCollisionGroup, &BasePart::getCollisionGroup,
                           std::any(std::int32_t(1)));
}

QUADRON_DEFINE_INSTANCE_TYPE(BasePart, MovableNode, "BasePart")

BasePart* BasePart::fromInstance(Instance* instance)
{
    // Null is accepted, so callers can pass getParent() straight in. The class check is what makes
    // the static_cast below valid.
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<BasePart*>(instance);
}
}
