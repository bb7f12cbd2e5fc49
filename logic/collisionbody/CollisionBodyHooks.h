#pragma once

namespace QUADRON
{
// Wires the collision bodies into the layers below them, once: the physics worlds' contact
// callbacks record for CollisionObjects, then Rigidbodies; the scene manager's late tick
// dispatches in the same order; a world that goes frees the root collide object.
void installCollisionBodyHooks();
}
