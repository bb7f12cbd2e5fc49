#pragma once

#include <memory>

class btRigidBody;
class btTypedConstraint;

namespace QUADRON
{
class ConstraintInterface;

// What a constraint needs of the parts it joins: their constraint sets, the bodies that
// simulate them and the physics world of their scene. The parts implement it.
class ConstraintHost
{
public:
    virtual ConstraintInterface& getConstraintSet() = 0;
    // The rigid body that simulates the part, or null.
    virtual btRigidBody* getConstraintBody() = 0;
    // The part's collider is in the physics world: constraints on it can be built.
    virtual bool isReadyForConstraints() const = 0;
    // False when the part has no physics world to take it.
    virtual bool addConstraintToWorld(btTypedConstraint* constraint) = 0;
    // keepAlive holds the constraint until the world lets go of it (a removal during a step
    // runs when the step ends).
    virtual void removeConstraintFromWorld(btTypedConstraint* constraint, std::shared_ptr<void> keepAlive) = 0;
    // Welds between two parts that both say so are made by merging them into one body.
    virtual bool weldsByMerging() const = 0;
    // This part (the weld's slave) and master become one body.
    virtual void mergeWeld(ConstraintHost& master) = 0;
    // One merged weld between this part (the master) and slave is undone.
    virtual void splitWeld(ConstraintHost& slave) = 0;

protected:
    ~ConstraintHost() = default;
};
}
