#pragma once

class btRigidBody;

namespace QUADRON
{
class ConstraintInterface;

// What a constraint needs of the parts it joins: their constraint sets, the bodies that
// simulate them, whether this program simulates them, and the merging of welds. The parts
// implement it; a constraint finds its parts' frames through their movable nodes.
class ConstraintHost
{
public:
    virtual ConstraintInterface& getConstraintSet() = 0;
    // The rigid body that simulates the part, or null.
    virtual btRigidBody* getConstraintBody() = 0;
    // The part's collider is in the physics world: constraints on it can be built.
    virtual bool isReadyForConstraints() const = 0;
    // No other peer simulates the part: constraints on it are built here.
    virtual bool isSimulatedLocally() = 0;
    // Welds between two parts that both say so are made by merging them into one body.
    virtual bool weldsByMerging() const = 0;
    // This part (the weld's slave) and master become one body.
    virtual void mergeWeld(ConstraintHost& master) = 0;
    // One merged weld between this part (the master) and slave is undone.
    virtual void splitWeld(ConstraintHost& slave) = 0;
    // The part's body never falls asleep while keep holds (a motor drives it).
    virtual void setKeepAwake(bool keep) = 0;

    // The part's own mass, whatever body simulates it.
    virtual float getConstraintMass() const = 0;
    // The part may give its shape to a static root's compound instead of a body of its own.
    virtual bool isConstraintRootStatic() const = 0;

protected:
    ~ConstraintHost() = default;
};
}
