#pragma once

#include "logic/movable/MovableNode.h"

namespace QUADRON
{
// A movable node without a body (an effect, a sound, a light, an actor, a region, a scripted
// bullet): nothing stops it, so a movement test runs the whole way, and it does not move itself
// by a displacement; its own code or its parent places it. The kinds of its own keep their type
// identity: this class is no script class.
class BodilessNode : public MovableNode
{
public:
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    void move(const ZEPH::Vector3&) override {}
    void moveUntilCollide(const ZEPH::Vector3&) override {}
};
}
