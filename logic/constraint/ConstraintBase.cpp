/*
 * Keeps a constraint's Bullet objects in step with its place in the instance tree. Scene entry and
 * exit arrive through notification; entry leads to tryAddConstrain, which builds through the
 * virtual addConstrain or files the constraint as pending, and exit leads to takeDown and
 * delConstrain. Both parts are looked up afresh from the parent and the slave id, while their
 * constraint sets hold plain pointers back, so leaveParts must run before the constraint dies. The
 * anchors live in two owned pivots while those exist and in saved vectors between scenes.
 */
#include "logic/constraint/ConstraintBase.h"

#include "engine/log/Log.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintInterface.h"
#include "logic/constraint/ConstraintPivot.h"
#include "logic/constraint/OrderedCompare.h"
#include "logic/instance/Scene.h"
#include "logic/physics/PhysicsWorld.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace QUADRON
{
namespace
{
// A cross-cast from the instance tree to the constraint side. Null gives null, so callers pass a
// parent or an id lookup straight in and test only the result.
ConstraintHost* hostOf(Instance* instance) { return dynamic_cast<ConstraintHost*>(instance); }

// Answers null when nothing was created or when the object made is of another class, so every use
// of a pivot here tests for null first.
ConstraintPivot* makePivot()
{
    Instance* made = Instance::createInstance("ConstraintPivot");
    auto* pivot = dynamic_cast<ConstraintPivot*>(made);
    if (made != nullptr && pivot == nullptr)
    {
        // The object is not a pivot and nobody else has been given it, so it is disposed of here
        // rather than leaked.
        made->markRemoved();
        delete made;
    }
    return pivot;
}
}

ConstraintBase::ConstraintBase() { createPivots(m_masterAnchor, m_slaveAnchor); }

// The call names the base version because the derived part is already destroyed at this point: a
// kind's own delConstrain cannot run from here.
ConstraintBase::~ConstraintBase()
{
    // Normally empty: leaving the scene or the removal mark took the Bullet side down.
    if (!m_constraints.empty() || !m_collisionObjects.empty())
        ConstraintBase::delConstrain();
    // Needed even with both lists empty: addTypedConstraint enters the parts' sets also when it
    // puts nothing into the world, and those sets keep plain pointers to this object.
    leaveParts();
    dropPendingConstraint(this);
    // Pivots of a constraint that never left a scene are still ours.
    releasePivots();
}

QUADRON_DEFINE_INSTANCE_TYPE(ConstraintBase, Instance, "ConstraintBase")

ConstraintHost* ConstraintBase::getMasterPart() const { return hostOf(getParent()); }

// The slave is kept by id only, so a part that is gone is found missing here instead of being
// reached through a stale pointer.
ConstraintHost* ConstraintBase::getSlavePart() const { return hostOf(Instance::getByInstanceId(m_slavePartID)); }

bool ConstraintBase::isLoaded() const
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    return master != nullptr && master->isReadyForConstraints() && slave != nullptr && slave->isReadyForConstraints();
}

// Runs in the constructor, and again on a scene entry after leaveScene gave the pivots up.
void ConstraintBase::createPivots(const ZEPH::Vector3& masterPos, const ZEPH::Vector3& slavePos)
{
    m_pMasterPivot = makePivot();
    m_pSlavePivot = makePivot();
    // Ours, deleted with us: a script that found one by its id can neither destroy it nor hang
    // it in a scene that would outlive it.
    for (ConstraintPivot* pivot : {m_pMasterPivot, m_pSlavePivot})
    {
        if (pivot != nullptr)
            pivot->setHeldByOwner(true);
    }
    // Pairs each pivot with the signal the constraint itself emits when that pivot moves, so a
    // listener needs to know only the constraint.
    const std::pair<ConstraintPivot*, const Signal*> relays[] = {{m_pMasterPivot, &Signals::master_pivot_pos},
                                                                 {m_pSlavePivot, &Signals::slave_pivot_pos}};
    for (const auto& [pivot, relay] : relays)
    {
        if (pivot == nullptr)
            continue;
        // The pivot is ours and goes before us: the handler never outlives this.
        pivot->connect(Signals::position, [this, pivot = pivot, relay = relay](const ZEPH::String&, const Variant* const*, std::int32_t) {
            emitSignal(*relay, Variant(pivot->getPosition()));
        });
    }
    if (m_pMasterPivot != nullptr)
        m_pMasterPivot->setPosition(masterPos);
    if (m_pSlavePivot != nullptr)
    {
        m_pSlavePivot->setPosition(slavePos);
        // Still 0 in the constructor; on a later scene entry it is the stored slave id. The master
        // pivot gets its part in enterScene, once the parent is known.
        m_pSlavePivot->setPartID(m_slavePartID);
    }
}

// The destructor's way to end the pivots, which are still held. leaveScene instead lifts the hold
// and lets the scene delete them.
void ConstraintBase::releasePivots()
{
    for (ConstraintPivot* pivot : {m_pMasterPivot, m_pSlavePivot})
        Instance::deleteHeld(pivot);
    m_pMasterPivot = nullptr;
    m_pSlavePivot = nullptr;
}

// 0 stands for no pivot.
std::int64_t ConstraintBase::getMasterPivotID() const
{
    return m_pMasterPivot != nullptr ? m_pMasterPivot->getInstanceID() : 0;
}

std::int64_t ConstraintBase::getSlavePivotID() const
{
    return m_pSlavePivot != nullptr ? m_pSlavePivot->getInstanceID() : 0;
}

PhysicsWorld* ConstraintBase::physicsWorld() const
{
    return getScene() != nullptr ? getScene()->getPhysicsWorld() : nullptr;
}

// True means accepted, not built: it is also the answer when the constraint is only filed as
// pending, and the result of addConstrain is not passed on.
bool ConstraintBase::tryAddConstrain()
{
    ConstraintHost* master = getMasterPart();
    if (master == nullptr || !master->isSimulatedLocally())
        return false;
    // The parent can be used unchecked here, since a non-null master was cast from it.
    if (getParent()->getScene() != nullptr && getParent()->getScene()->isEditor())
        return false;
    if (isLoaded())
    {
        onLoaded();
        return true;
    }
    addPendingConstraint(this);
    return true;
}

bool ConstraintBase::rebuildConstrain()
{
    if (m_bTakingDown)
        return false;
    // takeDown has lowered its guard again by the time it returns, so the build that follows is a
    // normal one.
    takeDown();
    return tryAddConstrain();
}

void ConstraintBase::takeDown()
{
    // Only the outermost call lowers the guard. If a nested call did, rebuildConstrain would be
    // let through while the outer delConstrain is still at work.
    const bool outer = !m_bTakingDown;
    m_bTakingDown = true;
    delConstrain();
    if (outer)
        m_bTakingDown = false;
}

// The constraint must not be null, as its bodies are read at once. Bodies joined into one end the
// call early, before either part is told.
void ConstraintBase::addTypedConstraint(std::shared_ptr<btTypedConstraint> constraint,
                                        bool disableCollisionsBetweenLinkedBodies)
{
    btRigidBody& a = constraint->getRigidBodyA();
    btRigidBody& b = constraint->getRigidBodyB();
    // Bullet gives a body a broadphase handle when it is added to a world, so a null handle means
    // the body is in none.
    if (a.getBroadphaseHandle() != nullptr && b.getBroadphaseHandle() != nullptr)
    {
        // Both ends joined into one body: nothing to hold.
        if (&a == &b)
            return;
        if (PhysicsWorld* world = physicsWorld())
        {
            world->addConstraint(constraint.get(), disableCollisionsBetweenLinkedBodies);
            // Stored last because the move empties the local pointer, which the world call above
            // still needs. This list is what keeps the Bullet constraint alive.
            m_constraints.push_back(std::move(constraint));
        }
    }
    // Reached also when nothing was put into the world, so that destroyAllConstraint and
    // rebuildFixedConstraints on a part still find this constraint.
    if (ConstraintHost* master = getMasterPart())
        master->getConstraintSet().addConstraint(this);
    if (ConstraintHost* slave = getSlavePart())
        slave->getConstraintSet().addConstraint(this);
}

void ConstraintBase::addCollisionObject(std::shared_ptr<btCollisionObject> object)
{
    m_collisionObjects.push_back(std::move(object));
}

// Can be called repeatedly: both lists are empty after the first run, and leaving a set twice
// changes nothing.
void ConstraintBase::delConstrain()
{
    PhysicsWorld* world = physicsWorld();
    for (std::shared_ptr<btTypedConstraint>& constraint : m_constraints)
    {
        // A body held at rest sleeps; let go, it must move again (a part left hanging falls).
        constraint->getRigidBodyA().activate(true);
        constraint->getRigidBodyB().activate(true);
        // A removal during a step runs when the step ends: the world holds it until then.
        if (world != nullptr)
            world->delConstraint(constraint.get(), constraint);
    }
    m_constraints.clear();
    // Bodies go after the constraints, because a Bullet constraint holds plain references to its
    // two bodies and may be attached to one of these.
    for (const std::shared_ptr<btCollisionObject>& object : m_collisionObjects)
    {
        // A removal put off until a step ends holds the body until then.
        if (world != nullptr)
            world->removeObject(object.get(), object);
    }
    m_collisionObjects.clear();
    leaveParts();
}

// The recorded part and the current parent are usually the same; the second removal then finds
// nothing to erase.
void ConstraintBase::leaveParts()
{
    // The part of the scene entry, the current parent (a re-parented constraint told it at its
    // last build) and the slave part, each looked up now.
    if (ConstraintHost* recorded = hostOf(Instance::getByInstanceId(m_nMasterPartId)))
        recorded->getConstraintSet().removeConstraint(this);
    if (ConstraintHost* master = getMasterPart())
        master->getConstraintSet().removeConstraint(this);
    if (ConstraintHost* slave = getSlavePart())
        slave->getConstraintSet().removeConstraint(this);
}

// A reversed notification is handled here before Instance sees it, any other one after, so
// teardown and setup can run in opposite orders.
void ConstraintBase::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    Instance::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void ConstraintBase::handleNotification(std::int32_t code)
{
    switch (code)
    {
    case 1:
        enterScene();
        break;
    case 2:
        leaveScene();
        break;
    case 20:
        // Marked for removal: the parts forget it now, while they are still alive.
        takeDown();
        break;
    default:
        break;
    }
}

void ConstraintBase::enterScene()
{
    Instance* parent = getParent();
    // Remembered as 0 when the parent is no constraint host; leaveParts uses this id later, even
    // if the parent has changed by then.
    m_nMasterPartId = hostOf(parent) != nullptr ? parent->getInstanceID() : 0;
    if (m_pMasterPivot == nullptr && m_pSlavePivot == nullptr)
        createPivots(m_masterAnchor, m_slaveAnchor);
    // This call and the next divide the work by scene: signals are connected only in an editor
    // scene, and tryAddConstrain refuses to build in one.
    connectPartSignals();
    tryAddConstrain();
    if (m_pMasterPivot != nullptr)
        m_pMasterPivot->setPartID(parent != nullptr ? parent->getInstanceID() : 0);
}

void ConstraintBase::leaveScene()
{
    disconnectAll(m_masterConnections);
    disconnectAll(m_slaveConnections);
    // Marked for removal, it was taken down then.
    if (!getRemoved())
        takeDown();
    setDebugGraphShow(false);
    // Must come before the pivots are dropped: with a null pivot the getter would just answer the
    // old anchor, and a position set during this scene would be lost.
    m_masterAnchor = getMasterLocalPos();
    m_slaveAnchor = getSlaveLocalPos();
    // Handed to the scene manager, whose deletion waits for the end of the tick.
    for (ConstraintPivot* pivot : {m_pMasterPivot, m_pSlavePivot})
    {
        if (pivot == nullptr)
            continue;
        // The hold set in createPivots keeps a pivot from being destroyed, so it is lifted first.
        pivot->setHeldByOwner(false);
        pivot->destroy();
    }
    m_pMasterPivot = nullptr;
    m_pSlavePivot = nullptr;
    // takeDown does not touch the pending table, so a constraint still waiting for its parts has
    // to be withdrawn separately.
    dropPendingConstraint(this);
}

void ConstraintBase::connectPartSignals()
{
    Instance* parent = getParent();
    if (hostOf(parent) == nullptr || getScene() == nullptr || !getScene()->isEditor())
        return;
    // A filled list means the part is already connected; connecting again would run
    // calcAndUpdateParams twice for one change.
    if (m_masterConnections.empty())
        connectEditorSignals(parent, m_masterConnections);
    Instance* slave = Instance::getByInstanceId(m_slavePartID);
    if (hostOf(slave) != nullptr && m_slaveConnections.empty())
        connectEditorSignals(slave, m_slaveConnections);
}

void ConstraintBase::connectEditorSignals(Instance* part, ConnectionList& records)
{
    for (const Signal* signal : {&Signals::rotation, &Signals::position, &Signals::size})
    {
        // Disconnected when the constraint leaves its scene, or gone with the part.
        const std::int32_t id =
            part->connect(*signal, [this](const ZEPH::String&, const Variant* const*, std::int32_t) {
                calcAndUpdateParams();
            });
        // The part is recorded by id, so disconnectAll can skip one that has since gone. Each part
        // adds three records, one per signal.
        records.push_back({signal, id, part->getInstanceID()});
    }
}

void ConstraintBase::disconnectAll(ConnectionList& records)
{
    for (const ConstraintSignalConnection& record : records)
    {
        if (Instance* part = Instance::getByInstanceId(record.partId))
            part->disconnect(*record.signal, record.connectionId);
    }
    records.clear();
}

// Points the copy at the copied slave. If the slave has id 40 and its copy has id 95, this
// constraint ends with 95; if the slave was not cloned, the id stays 40.
void ConstraintBase::copyProperties(Instance* source, const CloneMap& clones)
{
    Instance::copyProperties(source, clones);
    Instance* slave = Instance::getByInstanceId(m_slavePartID);
    const auto copied = slave != nullptr ? clones.find(slave) : clones.end();
    if (copied == clones.end() || copied->second.first == nullptr)
        return;
    const std::int64_t id = copied->second.first->getInstanceID();
    if (m_pSlavePivot != nullptr)
        m_pSlavePivot->setPartID(id);
    m_slavePartID = id;
}

void ConstraintBase::setDebugGraphShow(bool show)
{
    m_bDebugGraphShow = show;
    if (m_pSlavePivot != nullptr)
        m_pSlavePivot->setVisible(show);
    if (m_pMasterPivot != nullptr)
        m_pMasterPivot->setVisible(show);
}

// Acts on the constraints built so far, and also writes the visible property, even when none are
// built.
void ConstraintBase::setEnable(bool on)
{
    for (const std::shared_ptr<btTypedConstraint>& constraint : m_constraints)
        constraint->setEnabled(on);
    setVisible(on);
}

// Sets all six axes of the constraints existing now. The value is not stored, so constraints built
// later do not get it; setParam2 works the same way.
void ConstraintBase::setParam1(float cfm)
{
    for (const std::shared_ptr<btTypedConstraint>& constraint : m_constraints)
    {
        for (int axis = 0; axis < 6; ++axis)
            constraint->setParam(BT_CONSTRAINT_STOP_CFM, cfm, axis);
    }
}

void ConstraintBase::setParam2(float erp)
{
    for (const std::shared_ptr<btTypedConstraint>& constraint : m_constraints)
    {
        for (int axis = 0; axis < 6; ++axis)
            constraint->setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
    }
}

void ConstraintBase::setParam3(std::int32_t iterations)
{
    // The solver runs every such constraint this many times each step: a script's huge count
    // would stall the step for good.
    if (iterations > kMaxSolverIterations)
    {
        ZEPH_LOG_ERROR("setParam3: %d solver iterations are above the limit of %d; the count is unchanged",
                       iterations, kMaxSolverIterations);
        return;
    }
    // A count of 1000 still gets here, 1001 does not. Like the other parameters, it reaches only
    // constraints already built.
    for (const std::shared_ptr<btTypedConstraint>& constraint : m_constraints)
        constraint->setOverrideNumSolverIterations(iterations);
}

// Solves for the component that makes the dot product zero, with the other two set to 1. For (2,
// 0, 4) the first branch gives (-2, 1, 1), whose product with v is -4 + 0 + 4 = 0, and scaling by
// 1 / 2.449 gives about (-0.816, 0.408, 0.408).
ZEPH::Vector3 ConstraintBase::calcPerpendicular(const ZEPH::Vector3& v)
{
    // A NaN component counts as zero; the zero vector has no perpendicular and answers itself.
    ZEPH::Vector3 w;
    if (v.x < 0.0f || v.x > 0.0f)
        w = ZEPH::Vector3((-v.z - v.y) / v.x, 1.0f, 1.0f);
    else if (v.y < 0.0f || v.y > 0.0f)
        w = ZEPH::Vector3(1.0f, (-v.z - v.x) / v.y, 1.0f);
    else if (v.z < 0.0f || v.z > 0.0f)
        w = ZEPH::Vector3(1.0f, 1.0f, (-v.x - v.y) / v.z);
    else
        return ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    const float length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (length > 1e-8f)
        w = ZEPH::Vector3(w.x / length, w.y / length, w.z / length);
    return w;
}

void ConstraintBase::setVisible(bool visible)
{
    if (visible == m_bVisible)
        return;
    // Stored before onDisplayChanged, so that an override reads the new state.
    m_bVisible = visible;
    onDisplayChanged();
    markPropertyChanged("visible");
    notifyPropertyChanged("visible", "");
}

void ConstraintBase::setSlavePartID(std::int64_t id)
{
    if (m_pSlavePivot != nullptr)
        m_pSlavePivot->setPartID(id);
    m_slavePartID = id;
}

// Falls back on the saved anchor while there is no pivot, that is, between leaving one scene and
// entering the next.
ZEPH::Vector3 ConstraintBase::getMasterLocalPos() const
{
    return m_pMasterPivot != nullptr ? m_pMasterPivot->getPosition() : m_masterAnchor;
}

ZEPH::Vector3 ConstraintBase::getSlaveLocalPos() const
{
    return m_pSlavePivot != nullptr ? m_pSlavePivot->getPosition() : m_slaveAnchor;
}

// An unchanged position stops here, so writing the same value again neither moves the pivot nor
// announces the property.
void ConstraintBase::setPivotPos(ConstraintPivot* pivot, const ZEPH::Vector3& position, const char* property)
{
    if (pivot == nullptr || !differs(position, pivot->getPosition()))
        return;
    pivot->setPosition(position);
    markPropertyChanged(property);
    notifyPropertyChanged(property, "");
}

void ConstraintBase::setMasterLocalPos(const ZEPH::Vector3& position)
{
    setPivotPos(m_pMasterPivot, position, "masterLocalPos");
}

void ConstraintBase::setSlaveLocalPos(const ZEPH::Vector3& position)
{
    setPivotPos(m_pSlavePivot, position, "slaveLocalPos");
}

void ConstraintBase::setCollision(bool collision)
{
    if (collision == m_bCollision)
        return;
    m_bCollision = collision;
    markPropertyChanged("collision");
    notifyPropertyChanged("collision", "");
}

// Not a drawn value, so onDisplayChanged is not called. breakFixedConstraints compares an impulse
// with it.
void ConstraintBase::setBreakThreshold(float threshold)
{
    storeNumber(m_breakThreshold, threshold, "breakThreshold", false);
}

void ConstraintBase::setColor(const ZEPH::Color& color) { storeValue(m_color, color, "color", true); }
}
