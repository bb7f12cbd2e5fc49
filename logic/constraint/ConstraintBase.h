#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "logic/constraint/OrderedCompare.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btRigidBody;
class btTypedConstraint;

namespace QUADRON
{
class ConstraintHost;
class ConstraintPivot;
class PhysicsWorld;

// The base of every constraint instance. Its master part is its parent, its slave part the
// part of its slave id; each end has an anchor held by a pivot in that part's frame. A kind
// builds its Bullet constraints in addConstrain and hands them to addTypedConstraint; the base
// owns them, puts them into the scene's physics world and takes them out again. A constraint
// whose parts are not both in the physics world waits in the instance tree's pending table.
// Constraints are built only by the program that simulates the master part, never in an
// editor scene.
class ConstraintBase : public Instance
{
public:
    ConstraintBase();
    ~ConstraintBase() override;

    // Declares the class "ConstraintBase", not creatable, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    // Both parts exist and are in the physics world.
    bool isLoaded() const override;
    void onLoaded() override { addConstrain(); }
    void notification(std::int32_t code, bool reversed) override;
    // Joins the copy to the copied slave part when the clone holds it.
    void copyProperties(Instance* source, const CloneMap& clones) override;

    virtual void setDebugGraphShow(bool show);
    virtual void onDisplayChanged() {}
    virtual void calcAndUpdateParams() {}
    // Builds the kind's Bullet constraints; false when the constraint is in no scene.
    virtual bool addConstrain() { return true; }
    // Takes the Bullet side out of the world and the constraint out of both parts' sets.
    virtual void delConstrain();

    virtual bool isFixed() const { return false; }
    // A weld made by merging its parts into one body rather than by a Bullet constraint.
    virtual bool isMergedWeld() const { return false; }

    ConstraintHost* getMasterPart() const;
    ConstraintHost* getSlavePart() const;
    // Builds now, or files the constraint as pending; false when refused (no master part, a
    // master part simulated elsewhere, an editor scene).
    bool tryAddConstrain();
    // delConstrain, then tryAddConstrain. Nothing while the constraint is being taken down:
    // undoing a merged weld rebuilds the welds around it, this one among them.
    bool rebuildConstrain();
    // delConstrain with the rebuild guard up, for a part of the constraint that leaves the
    // scene while the constraint stays: no weld rebuilt around it builds this one again.
    void takeDown();
    bool isPending() const { return isPendingConstraint(this); }

    static ZEPH::Vector3 calcPerpendicular(const ZEPH::Vector3& v);
    void setEnable(bool on);
    void setParam1(float cfm);
    void setParam2(float erp);
    // Above this a count is refused with a logged error; zero or below leaves the solver's own.
    static constexpr std::int32_t kMaxSolverIterations = 1000;
    void setParam3(std::int32_t iterations);
    std::int64_t getMasterPivotID() const;
    std::int64_t getSlavePivotID() const;
    ConstraintPivot* getMasterPivot() const { return m_pMasterPivot; }
    ConstraintPivot* getSlavePivot() const { return m_pSlavePivot; }

    void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }
    void setSlavePartID(std::int64_t id);
    std::int64_t getSlavePartID() const { return m_slavePartID; }
    void setMasterLocalPos(const ZEPH::Vector3& position);
    ZEPH::Vector3 getMasterLocalPos() const;
    void setSlaveLocalPos(const ZEPH::Vector3& position);
    ZEPH::Vector3 getSlaveLocalPos() const;
    void setCollision(bool collision);
    bool getCollision() const { return m_bCollision; }
    // 0: never breaks.
    void setBreakThreshold(float threshold);
    float getBreakThreshold() const { return m_breakThreshold; }
    void setColor(const ZEPH::Color& color);
    const ZEPH::Color& getColor() const { return m_color; }
    bool getDebugGraphShow() const { return m_bDebugGraphShow; }
    std::size_t getTypedConstraintCount() const { return m_constraints.size(); }
    btTypedConstraint* getTypedConstraint(std::size_t index) const { return m_constraints[index].get(); }

protected:
    // Puts one Bullet constraint into the physics world, unless both ends are one body, and
    // tells both parts; one whose bodies are not in a world is dropped, the parts told all the
    // same.
    void addTypedConstraint(std::shared_ptr<btTypedConstraint> constraint, bool disableCollisionsBetweenLinkedBodies);
    // A body a kind's build placed in the physics world, taken out with the constraints.
    void addCollisionObject(std::shared_ptr<btCollisionObject> object);
    // The world positions of the master's and the slave's ends, each part's scale left out;
    // false without both parts.
    bool getWorldEnds(ZEPH::Vector3& masterEnd, ZEPH::Vector3& slaveEnd) const;
    // Whether an axis runs between the two ends; two ends at one point (or not finite) give
    // none, which is logged with the constraint's name.
    bool endsApart(const ZEPH::Vector3& masterEnd, const ZEPH::Vector3& slaveEnd) const;
    // The two parts' bodies; false, both left as they were, without both parts or either body.
    bool getPartBodies(btRigidBody*& masterBody, btRigidBody*& slaveBody) const;
    // For a kind built along the line between its ends: the world ends, apart (endsApart logs
    // when not), and both bodies; false without any of them.
    bool getAxisEnds(ZEPH::Vector3& masterEnd, ZEPH::Vector3& slaveEnd, btRigidBody*& masterBody,
                     btRigidBody*& slaveBody) const;
    // The bodies, and each end in its own body's centre-of-mass frame, as a kind's Bullet
    // constraint takes its pivots; false as getPartBodies.
    bool getBodyPivots(btRigidBody*& masterBody, btRigidBody*& slaveBody, btVector3& pivotInMaster,
                       btVector3& pivotInSlave) const;
    // Logs that the ends stand at one point, leaving no direction to purpose ("hold",
    // "spring along"): for the kinds with a check of their own rather than endsApart's.
    void warnEndsTogether(const char* purpose) const;

    // A kind's property setters: store a value that differs (never NaN), call onDisplayChanged
    // when the value is drawn, then mark and notify the property.
    template <class Value>
    void storeValue(Value& field, const Value& value, const char* property, bool drawn)
    {
        if (!differs(value, field))
            return;
        field = value;
        if (drawn)
            onDisplayChanged();
        markPropertyChanged(property);
        notifyPropertyChanged(property, "");
    }
    void storeNumber(float& field, float value, const char* property, bool drawn)
    {
        storeValue(field, value, property, drawn);
    }
    void storeFlag(bool& field, bool value, const char* property);
    // The distance between the two parts' world ends now; 0 without both parts.
    float measureEndDistance() const;

private:
    struct ConstraintSignalConnection
    {
        const Signal* signal = nullptr;
        std::int32_t connectionId = 0;
        std::int64_t partId = 0;
    };
    using ConnectionList = std::vector<ConstraintSignalConnection>;

    void handleNotification(std::int32_t code);
    void enterScene();
    void leaveScene();
    void createPivots(const ZEPH::Vector3& masterPos, const ZEPH::Vector3& slavePos);
    void releasePivots();
    void connectPartSignals();
    void connectEditorSignals(Instance* part, ConnectionList& records);
    static void disconnectAll(ConnectionList& records);
    void setPivotPos(ConstraintPivot* pivot, const ZEPH::Vector3& position, const char* property);
    PhysicsWorld* physicsWorld() const;
    void leaveParts();

    std::vector<std::shared_ptr<btTypedConstraint>> m_constraints;
    std::vector<std::shared_ptr<btCollisionObject>> m_collisionObjects;
    // The parent part of the scene entry, by id: a script may re-parent the constraint and
    // delete that part before the constraint leaves.
    std::int64_t m_nMasterPartId = 0;
    ConnectionList m_masterConnections;
    ConnectionList m_slaveConnections;
    std::int64_t m_slavePartID = 0;
    ConstraintPivot* m_pMasterPivot = nullptr;
    ConstraintPivot* m_pSlavePivot = nullptr;
    // The anchors while there are no pivots: kept for a new scene entry.
    ZEPH::Vector3 m_masterAnchor{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_slaveAnchor{0.0f, 0.0f, 0.0f};
    bool m_bCollision = false;
    bool m_bDebugGraphShow = false;
    bool m_bVisible = false;
    ZEPH::Color m_color{26.0f / 255.0f, 1.0f, 169.0f / 255.0f, 1.0f};
    float m_breakThreshold = 0.0f;
    bool m_bTakingDown = false;
};
}
