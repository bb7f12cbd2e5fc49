/*
 * Holds one PhysicsOwnerLink for the whole process, created with its do-nothing defaults on first
 * use.
 */
#include "logic/physics/PhysicsOwnerLink.h"

namespace QUADRON
{
namespace
{
PhysicsOwnerLink& ownerLink()
{
    static PhysicsOwnerLink s_link;
    return s_link;
}
}

void setPhysicsOwnerLink(const PhysicsOwnerLink& link) { ownerLink() = link; }

const PhysicsOwnerLink& physicsOwnerLink() { return ownerLink(); }
}
