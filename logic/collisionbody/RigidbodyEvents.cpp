#include "logic/collisionbody/CollisionEventRecorder.h"
#include "logic/collisionbody/ContactRecording.h"
#include "logic/collisionbody/Rigidbody.h"

namespace QUADRON
{
void Rigidbody::onContactStarted(btPersistentManifold* manifold) { recordContactStarted<Rigidbody>(manifold); }

void Rigidbody::onContactEnded(btPersistentManifold* manifold) { recordContactEnded<Rigidbody>(manifold); }

void Rigidbody::recordEnter(const btCollisionObject* observer, const btCollisionObject* other,
                            const ZEPH::Vector3& normal, const ZEPH::Vector3& point)
{
    CollisionEventRecorder<Rigidbody>::recordEnter(observer, other, normal, point);
}

void Rigidbody::recordExit(const btCollisionObject* observer, const btCollisionObject* other)
{
    CollisionEventRecorder<Rigidbody>::recordExit(observer, other);
}

void Rigidbody::dispatchCollisionEvents() { CollisionEventRecorder<Rigidbody>::dispatchEach(); }
}
