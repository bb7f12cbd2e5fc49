/*
 * Dispatches collision events through the recorder instantiated for Rigidbody alone.
 */
#include "logic/collisionbody/CollisionEventRecorder.h"
#include "logic/collisionbody/Rigidbody.h"

namespace QUADRON
{
void Rigidbody::dispatchCollisionEvents() { CollisionEventRecorder<Rigidbody>::dispatchEach(); }
}
