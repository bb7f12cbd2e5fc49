#pragma once

#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"

namespace QUADRON
{
// The plainest placeable node: a pivot or grouping point with a transform and children but no
// geometry, physics or drawing. It never collides, so a movement test always runs the whole way.
class Empty : public MovableNode
{
public:
    // A new Empty's box is invalid: having no extent, it adds nothing to a union of boxes.
    Empty();

    // Declares the class "Empty" (after MovableNode), its script class and its creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // Never a physics write-back: the change always ends as one the node made itself.
    void setWorldTransform(const ZEPH::Transform& transform, bool fromPhysics, bool drive, bool silent) override;
    // Not a BodilessNode: nothing stops it, but a displacement moves it.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    // A zero offset changes nothing; any other moves the position by it.
    void move(const ZEPH::Vector3& offset) override;
    // Both corners at the node's position; the validity stays as it was.
    void recalculateAABB() override;
};
}
