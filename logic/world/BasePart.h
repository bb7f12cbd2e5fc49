#pragma once

#include "engine/debug/ObjectStat.h"
#include "engine/math/Color.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintInterface.h"
#include "logic/instance/InstanceType.h"
#include "logic/instance/SceneTouchSource.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/SpliceInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btPersistentManifold;
class btRigidBody;
class btTransform;
class btVector3;

namespace QUADRON
{
class InstanceRigidBody;
class JointCompoundShape;
class PhysicsWorld;

// The base of every solid part: a placed node whose body the physics world simulates, with its
// physical properties, its constraints and, for anchored parts, a place in one of the static
// root compounds of its physics world. Parts that are welded together share the body of their
// join root. The part kinds build the collision shapes.
class BasePart : public MovableNode, public ZEPH::ObjectStat, public SceneTouchSource, public ConstraintHost
{
public:
    // Touching nodes (parts or entities) by runtime id, the order they were made in, so that every
    // run of a game hears its touch signals in one order; a node is looked up through its id before
    // it is read, since it may be deleted while it is listed.
    using TouchSet = std::map<std::int64_t, Instance*>;

    // No owner: the part is simulated by whoever sees it.
    static constexpr std::uint64_t NoOwner = 0;
    // The owner that the property reports by default ("-1").
    static constexpr std::uint64_t UnknownOwner = ~std::uint64_t(0);
    // Degrees per second to radians per second where angular velocities reach Bullet.
    static constexpr float DegreesToRadians = 0.017453294f;
    // A simulated part beyond this distance on any axis removes itself.
    static constexpr float RemovalDistance = 10000.0f;

    BasePart();
    ~BasePart() override;

    // Declares the abstract class "BasePart" with its properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The instance as a part when its class is "BasePart" or derived from it, else null.
    static BasePart* fromInstance(Instance* instance);

    // The movable node's handling first (last when reversed), then the part's own.
    void notification(std::int32_t code, bool reversed) override;
    void onSelectableChanged() override;

    // The peer id of this client, against which owners are compared; 0 until the client's
    // "setRakssid" names it, which also makes it known.
    static std::int64_t getLocalOwnerId();
    static void setLocalOwnerId(std::int64_t id);
    static bool isLocalOwnerIdKnown();
    // Back to 0 and unknown, as at start.
    static void forgetLocalOwnerId();

    // Properties, in their declared order.
    const ZEPH::Vector3& getLineVelocity() const { return m_lineVelocity; }
    void setLineVelocity(const ZEPH::Vector3& velocity);
    // Degrees per second.
    const ZEPH::Vector3& getAngleVelocity() const { return m_angleVelocity; }
    void setAngleVelocity(const ZEPH::Vector3& degreesPerSecond);
    std::uint64_t getNetworkOwner() const { return m_nNetworkOwner; }
    void setNetworkOwner(std::uint64_t owner);
    float getRestitution() const { return m_fRestitution; }
    void setRestitution(float restitution);
    float getFriction() const { return m_fFriction; }
    void setFriction(float friction);
    float getDensity() const { return m_fDensity; }
    void setDensity(float density);
    // The effective flag, which forceAnchor may hold on against the setting.
    bool getUseAnchor() const { return m_bUseAnchor; }
    void setUseAnchor(bool anchored);
    std::int32_t getPartNavMeshType() const { return m_nPartNavMeshType; }
    void setPartNavMeshType(std::int32_t type) { m_nPartNavMeshType = type; }
    bool getIndividual() const { return m_bIndividual; }
    void setIndividual(bool individual);
    bool getUseGravity() const { return m_bUseGravity; }
    void setUseGravity(bool useGravity);
    bool getUseCollide() const { return m_bUseCollide; }
    void setUseCollide(bool useCollide);
    bool getCameraCollideEnable() const { return m_bCameraCollideEnable; }
    void setCameraCollideEnable(bool enable);
    bool getStaticObject() const { return m_bStaticObject; }
    void setStaticObject(bool staticObject);
    // The instance id while none was given.
    std::int64_t getTemplateInstanceId() const;
    // Only positive ids are taken.
    void setTemplateInstanceId(std::int64_t id);
    std::int32_t getCollisionGroup() const { return m_nCollisionGroup; }
    void setCollisionGroup(std::int32_t group);

    // Mass: from volume and density, or set directly (which sets the density).
    float getMass() const { return m_fMass; }
    void setMass(float mass);
    virtual float getVolume() { return 0.01f; }

    // Static roots: an anchored part may give its shape to a root compound of its physics
    // world instead of putting its own body into the world.
    bool isJoinRootStatic() const { return m_bJoinRootStatic; }
    void setJoinRootStatic(bool join);
    // Index of the static root slot for this part: 2 x selectable + useCollide.
    int staticRootIndex() const;
    bool getCheckTouchEvent() const { return m_bCheckTouchEvent; }
    void setCheckTouchEvent(bool check);
    bool isInPhysicsWorld() const { return m_bInPhysicsWorld; }
    bool getAnchorSetting() const { return m_bAnchorSetting; }
    bool isKinematic() const { return m_bKinematic; }
    void setKinematic(bool kinematic);
    // Held anchored (the part kinds' need), or back to the anchor setting.
    void forceAnchor(bool force);
    // Out of the static roots, this part and every part below it.
    void leaveStaticRoots();

    // Welding: a join root's parent is itself. Two welded parts that both collide share one
    // body, their join root's, whose joint compound holds a child shape per member.
    BasePart* getJoinParent() const { return m_spliceInfo.joinParent; }
    // Moves the part from its join parent's merge children into the new parent's (null: itself).
    void setJoinParent(BasePart* parent);
    // The root by the join parents alone, enabled or not, without shortening the path.
    BasePart* findJoinRoot();
    // The root of an enabled part, pointing the part straight at it on the way; else the part.
    BasePart* getJoinRootPart();
    const SpliceInfo& getSpliceInfo() const { return m_spliceInfo; }
    SpliceInfo& spliceInfo() { return m_spliceInfo; }
    const std::set<BasePart*>& getMergeChildParts() const { return m_mergeChildParts; }
    // Welds two parts: links them and hangs one join tree under the other, preferring as the
    // root a part whose body already has a joint compound.
    static void merge(BasePart* p1, BasePart* p2);
    // Removes one weld between the parts; every part that thereby lost its way to the root gets
    // a body of its own, and the welds of what broke off are rebuilt into smaller trees.
    static void split(BasePart* p1, BasePart* p2);
    // Hangs the join tree of childRoot under parentRoot: its shapes move into parentRoot's
    // compound and its body leaves the world.
    static void setSplitJointParent(BasePart* childRoot, BasePart* parentRoot);

    // Network ownership: the join root's owner decides who simulates the part.
    // True when the join root has no owner or belongs to this client.
    bool isSimulatedLocally() override;
    // True when the join root belongs to this client.
    bool isOwnedLocally();
    // Milliseconds since 1970 until which this client holds the part.
    void claimOwnership(float seconds);
    std::int64_t getOwnershipDeadline() const { return m_nOwnershipDeadline; }
    // The velocities a body handed to this client starts with.
    void setSavedVelocities(const ZEPH::Vector3& linear, const ZEPH::Vector3& angular);
    const ZEPH::Vector3& getSavedLinearVelocity() const { return m_savedLinearVelocity; }
    const ZEPH::Vector3& getSavedAngularVelocity() const { return m_savedAngularVelocity; }
    // Hands the part and its owner to the scene's network-owner job.
    virtual void reportNetworkOwner();
    // Where the server puts a part another client simulates: the part is placed there at once;
    // the client part kinds smooth their drawing towards it over ticks from the partial tick.
    virtual void setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float partialTick);
    // The colour of the collider in the physics debug drawing (alpha unused).
    void setDebugColour(const ZEPH::Color& colour);

    // Motion. The movement test sweeps the part's own shape from its position plus offset
    // along the displacement; a hit whose normal faces the motion allows no travel at all.
    virtual SweepResult testMove(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset);
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override
    {
        return testMove(displacement, offset);
    }
    // All or nothing. Displacements with a largest-float or NaN component are ignored.
    void move(const ZEPH::Vector3& displacement) override;
    // As far as the movement test allows.
    void moveUntilCollide(const ZEPH::Vector3& displacement) override;
    // Places the part at offset from where it stands, the offset in the reference's frame.
    virtual void moveAt(MovableNode* reference, const ZEPH::Vector3& offset);
    // Forces act on the collider (a welded part pushes its join root's body) and wake it.
    void applyForce(const ZEPH::Vector3& force, const ZEPH::Vector3& relativePosition);
    void applyTorque(const ZEPH::Vector3& torque);
    // The pushes on a body already looked up, for callers that keep it between ticks: a force
    // at the centre of mass (what applyForce does at a zero lever arm) and a torque, waking it.
    static void applyCentralForceTo(btRigidBody& body, const btVector3& force);
    static void applyTorqueTo(btRigidBody& body, const btVector3& torque);
    // Never deactivated while kept awake; else left to sleep.
    void setKeepAwake(bool keep) override;

    // The node origin relative to the centre of the collision shape, in unscaled local units.
    const ZEPH::Vector3& getShapeOffset() const { return m_shapeOffset; }
    void setShapeOffset(const ZEPH::Vector3& offset) { m_shapeOffset = offset; }
    const ZEPH::Vector3& getMountEntityTryMoveDir() const { return m_mountEntityTryMoveDir; }
    // The move input of the entity seated on the part, which the part's vehicle control reads.
    void setMountEntityTryMoveDir(const ZEPH::Vector3& direction) { m_mountEntityTryMoveDir = direction; }

    // The body and its shapes.
    // The collision object that simulates the part (a static root's or the join root's body),
    // its welds settled.
    btCollisionObject* getCollider();
    // Gives a join root the mass and principal frame its deferred welds owe it, and rebuilds the
    // constraints that the new frame moves; nothing when none is owed.
    void settleWelds();
    const std::shared_ptr<InstanceRigidBody>& getBody() const { return m_pBody; }
    void setBody(std::shared_ptr<InstanceRigidBody> body);
    std::shared_ptr<btCollisionShape> getCollisionShape() const;
    // A new shape of the part's kind, tagged as this part's.
    std::shared_ptr<btCollisionShape> makeCollisionShape();
    // Builds or rebuilds body and shape; with onlyInScene, nothing outside a scene.
    void buildCollider(bool onlyInScene);
    void setBodyShape(std::shared_ptr<btCollisionShape> shape);
    void addToPhysicsWorld();
    void removeFromPhysicsWorld();
    void syncBodyTransform();
    void updateMass(float mass);
    // The client part kinds answer whether they are smoothing instead.
    virtual bool isStaticOrSleeping();
    // Only on a collider that has mass.
    void applyImpulse(const ZEPH::Vector3& impulse, const ZEPH::Vector3& relativePosition);
    ZEPH::Vector3 getCurLineVelocity();
    // Radians per second.
    ZEPH::Vector3 getCurAngleVelocity();
    PhysicsWorld* getPhysicsWorld() const;

    // The body moved the part: rotation and origin of the body's transform, the part's own scale.
    // A part simulated here takes it as the simulation's; one simulated elsewhere moves its body.
    virtual void setWorldTransformFromPhysics(const ZEPH::Transform& bodyTransform);
    // The touches and the conveyor surface of one contact of this part (the manifold's first
    // body) with other (its second; null for anything not a part). Touching pairs of parts go
    // to the scene's network-owner job.
    virtual void processContactManifold(btPersistentManifold& manifold, BasePart* other);
    // Breaks the welds that the manifold's impulses overcome (this part the manifold's first
    // body, other its second); true when any broke.
    virtual bool breakWeldsByImpulse(btPersistentManifold& manifold, BasePart* other);

    // Constraints.
    ConstraintInterface& getConstraints() { return m_constraints; }
    void addConstraint(ConstraintBase* constraint) { m_constraints.addConstraint(constraint); }
    void removeConstraint(ConstraintBase* constraint) { m_constraints.removeConstraint(constraint); }
    void destroyAllConstraint() { m_constraints.destroyAllConstraint(); }
    ConstraintInterface& getConstraintSet() override { return m_constraints; }
    btRigidBody* getConstraintBody() override;
    // Joined to nothing, its welds settled: the part's own body is its constraint body.
    bool answersOwnBody() const { return !m_bJoinRootStatic && !m_spliceInfo.enable && !m_bWeldsUnsettled; }
    // Grows whenever any part gets or loses a body or joins others: a constraint body kept from
    // a part that answered its own stays right while the count stands still.
    static std::uint64_t colliderEpoch();
    // In the world with a body of its own or with its shape in a join root's compound.
    bool isReadyForConstraints() const override;
    bool weldsByMerging() const override { return m_bUseCollide; }
    void mergeWeld(ConstraintHost& master) override;
    void splitWeld(ConstraintHost& slave) override;
    float getConstraintMass() const override { return m_fMass; }
    bool isConstraintRootStatic() const override { return m_bJoinRootStatic; }

    // Touches. Only a part that checks touch events records them; the first new node since the
    // last check puts the part into its scene's touch set.
    void addTouchingNode(Instance* other);
    const TouchSet& getPreviousTouches() const { return m_previousTouches; }
    const TouchSet& getCurrentTouches() const { return m_currentTouches; }
    bool isTouchSourceRemoved() const override { return getRemoved(); }
    std::int64_t touchOrder() const override { return getRuntimeID(); }
    // Ends for the nodes that stopped touching, begins for the new ones (only for nodes still
    // alive), then the current touches become the previous ones.
    void raiseTouchEvents() override;

protected:
    // The kind's collision shape, untagged.
    virtual void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) = 0;
    // Marks the property changed and lets the scene read it back.
    void reportProperty(const char* name);

private:
    void handleNotification(std::int32_t code);
    // Out of the scene's touch set, with nothing touching: a part out of the scene touches nothing.
    void leaveSceneTouches();
    // The Bullet side of every constraint on the part that stays in the scene comes down;
    // their runtime ids, for fileConstraintsPending once the body is out of the world.
    std::vector<std::int64_t> takeDownSceneConstraints();
    // Each still builds now or, its part away, waits in the pending table for the part's return.
    static void fileConstraintsPending(const std::vector<std::int64_t>& runtimeIds);
    void applyAnchor(bool anchored);
    // Out of the world, the static-root flag changed, back in.
    void rejoin(bool joinRootStatic);
    void tagShape(btCollisionShape& shape);
    int findChildIndexInRoot(BasePart* root);
    // The part's child in the compound (cached index when still right, else searched from the
    // last child down and cached); -1 when absent.
    int findChildIndexIn(const btCompoundShape* compound);
    // Takes the part's child out of the compound; the part whose child Bullet moves into the
    // freed place keeps its cached index right.
    void removeChildShapeFrom(JointCompoundShape& compound);
    void joinStaticRoot(BasePart* root);
    BasePart* createStaticRoot(PhysicsWorld& world, int index);
    void setCollisionFilter(btRigidBody& body, int& group, int& mask) const;
    void updateCompoundMass(btRigidBody& rootBody);
    void massFromVolume();
    // The weld walks.
    ConstraintInterface::ConstraintList collectComponentConstraints();
    void collectJoinComponent(std::set<BasePart*>& visited);
    static bool unlinkAndCheck(BasePart* x, BasePart* y);
    static bool reachesPart(BasePart* record, BasePart* target, std::set<BasePart*>& visited);
    static void detachFromJoinTree(BasePart* x, BasePart* y);
    // The shape of this tree's root (without a body of its own) moves from the compound that
    // still holds it into compound, placed relative to rootTransform.
    void moveShapeFromOldRoot(JointCompoundShape& compound, const btTransform& rootTransform);
    void carryRider(btPersistentManifold& manifold, BasePart& rider);
    // getCollider without settling: the welds read the root while they still build it.
    btCollisionObject* findCollider();
    // The part whose body getCollider answers.
    BasePart* colliderOwner();

    static void colliderChanged();

    bool m_bJoinRootStatic = false;
    bool m_bInPhysicsWorld = false;
    bool m_bWeldsUnsettled = false;
    // The instance the last deferred weld joined: its component's constraints are rebuilt.
    std::int64_t m_nUnsettledFromId = 0;
    bool m_bAnchorSetting = false;
    std::shared_ptr<InstanceRigidBody> m_pBody;
    TouchSet m_previousTouches;
    TouchSet m_currentTouches;
    ZEPH::Vector3 m_mountEntityTryMoveDir{0.0f, 0.0f, 0.0f};
    ConstraintInterface m_constraints;
    float m_fMass = 0.5f;
    float m_fDensity = 0.5f;
    float m_fRestitution = 0.0f;
    float m_fFriction = 0.5f;
    ZEPH::Vector3 m_lineVelocity{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_angleVelocity{0.0f, 0.0f, 0.0f};
    bool m_bUseAnchor = false;
    bool m_bUseGravity = true;
    bool m_bUseCollide = true;
    bool m_bIndividual = false;
    bool m_bStaticObject = false;
    bool m_bCameraCollideEnable = true;
    std::int32_t m_nCollisionGroup = 1;
    SpliceInfo m_spliceInfo;
    bool m_bKinematic = false;
    bool m_bCheckTouchEvent = false;
    std::int32_t m_nPartNavMeshType = 0;
    std::set<BasePart*> m_mergeChildParts;
    ZEPH::Vector3 m_shapeOffset{0.0f, 0.0f, 0.0f};
    std::int64_t m_nTemplateInstanceId = -1;
    std::uint64_t m_nNetworkOwner = UnknownOwner;
    std::int64_t m_nOwnershipDeadline = 0;
    // While the selectable flag changes: the slot index of the flag it had before.
    int m_nFormerRootIndex = -1;
    ZEPH::Vector3 m_savedLinearVelocity{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_savedAngularVelocity{0.0f, 0.0f, 0.0f};
};
}
